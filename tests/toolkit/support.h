#pragma once
// Shared pieces of the built-in toolkit tests: a small document that
// exercises every routine, and helpers to read fields back.

#include "test_support.h"
#include "toolkit/builtin.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tktest {

using simdata::i32;

/// A document small enough to check by hand, with the traps the contract
/// names: two TEMP entries, an enthalpy on a mass basis before the mole one,
/// a blank port label, a block without column, a tray set given twice.
inline constexpr std::string_view small_document = R"({
  "summary_format": 1,
  "run_id": "RUN1",
  "date": "16-DEC-2026 10:52:28",
  "title": "SMALL TEST",
  "description": "A two-component column",
  "streams": [
    { "id": "FEED", "type": "MATERIAL", "properties": [
      { "name": "TEMP", "phase": "TOTAL", "value": 350.5, "desc": "TEMPERATURE", "units": "K" },
      { "name": "TEMP", "phase": "TOTAL", "value": 999.0 },
      { "name": "MOLEFLOW", "phase": "LIQUID", "component": "C1", "value": 0.25 },
      { "name": "MOLEFLOW", "phase": "LIQUID", "component": "C2", "value": 0.75 },
      { "name": "MOLEFLOW", "phase": "VAPOR", "component": "C1", "value": 0.0 },
      { "name": "MOLEFLOW", "phase": "VAPOR", "component": "C2", "value": 0.0 },
      { "name": "HMX", "phase": "LIQUID", "basis": "MASS", "value": -2.5e6,
        "qualifier": "Q8", "qualifier4": "Q4", "units": "J/KG" }
    ] },
    { "id": "DIST", "type": "MATERIAL", "properties": [] },
    { "id": "BOT", "type": "MATERIAL", "properties": [] },
    { "id": "QREB", "type": "HEAT", "properties": [] }
  ],
  "blocks": [
    { "id": "B1", "type": "RADFRAC",
      "inlets": [ { "stream": "FEED", "port": "F(IN", "stage": 2, "info": 1 },
                  { "stream": "QREB", "stage": 3, "info": 4 } ],
      "outlets": [ { "stream": "DIST", "port": "LD", "stage": 1, "info": 2 },
                   { "stream": "BOT", "port": "B(OU", "stage": 3, "info": 3 } ],
      "pumparounds": 0,
      "column": {
        "stages": 3,
        "components": [ "C1", "C2" ],
        "property_catalogue": [ { "code": 1, "name": "B_TEMP" }, { "code": 7, "name": "DUTY" } ],
        "profiles": {
          "B_TEMP": { "desc": "TEMPERATURE", "units": "K", "values": [ 300.0, 310.0, 320.0 ] },
          "DUTY": { "desc": "HEAT", "units": "WATT", "values": [ -1000.0, 0, 1200.5 ] }
        },
        "compositions": {
          "X": { "desc": "MOLE-FRAC", "values": [ [ 0.9, 0.1 ], [ 0.5, 0.5 ], [ 0.2, 0.8 ] ] },
          "Y": { "desc": "MOLE-FRAC", "values": [ [ 0.95, 0.05 ], [ 0.7, 0.3 ], [ 0.4, 0.6 ] ] }
        },
        "tray_report": {
          "stages": [ 1, 2, 3 ],
          "sets": [
            { "name": "SMX", "phase": "LIQUID", "basis": "MASS", "units": "J/KG-K",
              "values": [ -1, -2, -3 ] },
            { "name": "SMX", "phase": "LIQUID", "basis": "MOLE", "desc": "ENTROPY",
              "units": "J/KMOL-K", "values": [ -10, -20, -30 ] },
            { "name": "SMX", "phase": "VAPOR", "basis": "MOLE", "values": [ -11, -21, -31 ] },
            { "name": "SMX", "phase": "LIQUID", "basis": "MOLE", "values": [ 7, 8, 9 ] }
          ] } } },
    { "id": "M1", "type": "MIXER",
      "inlets": [ { "stream": "DIST" } ], "outlets": [ { "stream": "BOT", "port": "P" } ] },
    { "id": "P1", "type": "PETROFRAC", "inlets": [], "outlets": [], "pumparounds": 2,
      "column": { "stages": 0 } }
  ]
})";

/// Field i of width w of an output area.
inline std::string field(const std::vector<char>& area, std::size_t i, std::size_t w)
{
    return std::string(area.data() + i * w, w);
}

/// `text` blank-padded to w, the form in which a caller hands over a field.
inline std::string padded(std::string_view text, std::size_t w)
{
    std::string s(text);
    s.resize(std::max(w, s.size()), ' ');
    return s;
}

/// Opens `text` as a document in `folder`; returns the open status.
inline i32 open_text(toolkit::BuiltinToolkit& tk, const tsupport::TempFolder& folder,
                     std::string_view text, const std::string& name = "doc.json")
{
    const std::string path = tsupport::utf8(folder.write(name, text));
    i32 status = -1;
    tk.TKOPEN(3, path, "SEQUENTIAL", "FORMATTED", 80, "OLD", "READ", status);
    return status;
}

} // namespace tktest
