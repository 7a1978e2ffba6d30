#include "colfile/colfile.h"

namespace colfile {

int save_file(std::string&, const simdata::COLUMN&, const simdata::ASPSIMINFO&,
              const simdata::UNITS&)
{
    return -1; // placeholder until the writer lands
}

} // namespace colfile
