#include "toolkit/builtin.h"
// placeholder: the built-in toolkit lands here
