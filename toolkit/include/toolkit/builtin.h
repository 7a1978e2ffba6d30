#pragma once
// The built-in toolkit: answers every toolkit request from an open summary
// document (JSON), so that the program converts without the vendor's library.

#include "simdata/toolkit.h"

#include <memory>
#include <string>

namespace toolkit {

class BuiltinToolkit final : public simdata::Toolkit {
public:
    BuiltinToolkit();
    ~BuiltinToolkit() override;
    // (routines to come)
};

} // namespace toolkit
