#pragma once
// Small DWSIM-format flowsheets for the tests and the benchmark, written from
// a made-up but self-consistent column: the saved streams close every
// compound's balance, the stage profiles have the lengths DWSIM writes.
// The shapes follow what DWSIM 4.x, 6.x and 8.x save.

#include "zip_writer.h" // zip(), which the tests of damaged archives use too

#include <string>
#include <utility>
#include <vector>

namespace fixture {

enum class Version { V4, V6, V8 };

enum class Kind { Distillation, Absorber, SideDraw, ChemSep };

struct Spec {
    Version version = Version::V8;
    Kind kind = Kind::Distillation;
    std::string column_tag = "Column 12";
    std::vector<int> compounds = {3, 4, 1}; ///< indices into the compound table
    int stages = 10;
    int feed_stage = 5;         ///< 1-based
    int side_stage = 4;         ///< for a side draw
    bool with_shortcut = false; ///< adds a shortcut column and a heater
    int extra_compounds = 0;    ///< clones of the table's compounds, for large cases
    int other_streams = 0;      ///< streams of the rest of a plant, not at the column
    // ChemSep units (Kind::ChemSep):
    int chemsep_condenser = 1;      ///< ChemSep's condenser code; 4 adds the vapour product, a side
                                    ///< stream from stage 1
    std::string vapour_draw_name;   ///< that side stream's port name ("" = ChemSep's own)
    bool chemsep_enthalpies = true; ///< false: run without an enthalpy model ("Enthalpy None")
    bool flash_beside = false;      ///< a ChemSep flash unit beside the column
    bool unsolved_beside = false;   ///< a second ChemSep column, without results
    /// The source database of the flowsheet's first compound (one whose correlations no
    /// program knows shows that a column which does not need them still converts).
    std::string first_compound_database = "ChemSep";
};

/// The flowsheet's XML text: UTF-8 with a byte-order mark and CR LF.
std::string flowsheet_xml(const Spec& spec);

/// The .dwxmz archive of `spec`: its XML and, for 8.x, a small binary member.
std::string flowsheet_archive(const Spec& spec);

} // namespace fixture
