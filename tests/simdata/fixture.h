#pragma once

#include "scripted_toolkit.h"
#include "simdata/simdata.h"

#include <gtest/gtest.h>

#include <optional>

namespace testing_support {

// A SimData over the scripted toolkit, with a writer that keeps what it was given.
struct Layer {
    ScriptedToolkit tk;
    simdata::Error writer_result = simdata::Error::None;
    int writes = 0;
    std::size_t trays_seen = 0;
    std::optional<simdata::COLUMN> written;
    simdata::SimData data{tk, [this](std::string& path, const simdata::COLUMN& c,
                                     const simdata::ASPSIMINFO&, const simdata::UNITS&) {
                              ++writes;
                              trays_seen = c.trays.size();
                              written = c;
                              path += "!";
                              return writer_result;
                          }};

    // The error numbers of opening and converting, 0 for success.
    simdata::i32 open(std::string_view path = "sim.json", std::string_view dir = ".")
    {
        simdata::i32 count = 0;
        std::vector<std::string> names, types;
        return simdata::code(data.getblocks(path, dir, count, names, types));
    }
    simdata::i32 convert(std::string_view block = "COL")
    {
        std::string out = "out";
        return simdata::code(data.getdata(block, out));
    }
};

} // namespace testing_support
