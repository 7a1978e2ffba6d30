// Writes the DWSIM-format test flowsheets into a folder:
//
//   make-dwsim-fixtures <output folder>          the fixtures under tests/data/dwsim
//   make-dwsim-fixtures --large <output file>    a 100-stage, 30-compound column in a plant
//                                                of 100 more streams
//   make-dwsim-fixtures --sep-cases <folder>     the small ChemSep files with one fault each,
//                                                kept with the fuzzing regressions
//
// Each fixture is named after the DWSIM version whose layout it follows.

#include "dwsim_fixture.h"
#include "sep_writer.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make-dwsim-fixtures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace fixture;
    if (argc == 3 && std::string(argv[1]) == "--large") {
        Spec s;
        s.stages = 100;
        s.feed_stage = 50;
        s.compounds = {};
        s.extra_compounds = 30;
        s.other_streams = 100; // the rest of a plant: a flowsheet of a few MB
        s.column_tag = "Large Column";
        return write(argv[2], flowsheet_archive(s)) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--sep-cases") {
        bool ok = true;
        for (const auto& [name, bytes] : sepfix::hostile_sep_files())
            if (name != "plain")
                ok &= write(std::string(argv[2]) + "/chemsep-" + name + ".sep", bytes);
        return ok ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-dwsim-fixtures <folder> | --large <file> | "
                             "--sep-cases <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;

    Spec v4;
    v4.version = Version::V4;
    v4.column_tag = "Column 12";
    v4.compounds = {3, 4, 1}; // methanol, ethanol, water
    ok &= write(dir + "column-v4.dwxml", flowsheet_xml(v4));

    Spec v6;
    v6.version = Version::V6;
    v6.column_tag = "Debutanizer";
    v6.compounds = {7, 8, 9}; // n-butane, n-pentane, n-hexane
    v6.stages = 12;
    v6.feed_stage = 6;
    ok &= write(dir + "column-v6.dwxmz", flowsheet_archive(v6));

    Spec v8;
    v8.version = Version::V8;
    v8.column_tag = "Coluna de Destila\xC3\xA7\xC3\xA3o";
    v8.compounds = {3, 5, 6}; // methanol, acetone, 1,4-dioxane
    ok &= write(dir + "column-v8.dwxmz", flowsheet_archive(v8));

    Spec abs;
    abs.kind = Kind::Absorber;
    abs.column_tag = "CO2 Absorber";
    abs.compounds = {0, 1, 2}; // carbon dioxide, water, nitrogen
    abs.stages = 8;
    ok &= write(dir + "absorber-v8.dwxmz", flowsheet_archive(abs));

    Spec side;
    side.kind = Kind::SideDraw;
    side.column_tag = "Alcohol Column 3";
    side.compounds = {5, 3, 4, 1}; // acetone, methanol, ethanol, water
    side.stages = 15;
    side.feed_stage = 8;
    side.side_stage = 11;
    ok &= write(dir + "sidedraw-v8.dwxmz", flowsheet_archive(side));

    Spec sc = v6;
    sc.version = Version::V8;
    sc.column_tag = "T-100";
    sc.with_shortcut = true;
    ok &= write(dir + "shortcut-v8.dwxmz", flowsheet_archive(sc));

    Spec cs;
    cs.kind = Kind::ChemSep;
    cs.column_tag = "DC-03";
    cs.compounds = {3, 5, 1}; // methanol, acetone, water; the unit lists them reversed
    cs.stages = 12;
    cs.feed_stage = 6;
    ok &= write(dir + "chemsep-v8.dwxmz", flowsheet_archive(cs));

    // A flash beside the column, and a second column that was never solved: both listed,
    // neither stops the column.
    Spec beside = cs;
    beside.flash_beside = true;
    beside.unsolved_beside = true;
    ok &= write(dir + "chemsep-beside-v8.dwxmz", flowsheet_archive(beside));

    // ChemSep run without an enthalpy model: every enthalpy from the ideal model.
    Spec none = cs;
    none.column_tag = "DC-04";
    none.chemsep_enthalpies = false;
    ok &= write(dir + "chemsep-enthalpy-none-v8.dwxmz", flowsheet_archive(none));

    // A partial condenser with a liquid and a vapour distillate, the vapour one a side stream
    // whose port the user named.
    Spec partial = cs;
    partial.column_tag = "DC-05";
    partial.chemsep_condenser = 4;
    partial.vapour_draw_name = "Condenser vapor";
    ok &= write(dir + "chemsep-partial-v8.dwxmz", flowsheet_archive(partial));

    // A compound from a database whose correlations are not known: the ChemSep column, which
    // has its own enthalpies, still converts.
    Spec unknown = cs;
    unknown.column_tag = "DC-06";
    unknown.first_compound_database = "Mystery Data";
    ok &= write(dir + "chemsep-unknown-db-v8.dwxmz", flowsheet_archive(unknown));

    // A ChemSep column file on its own, as ChemSep saves it.
    sepfix::UnitModel alone = sepfix::example_unit(4, 1);
    alone.unit_name = "Xylene Splitter";
    alone.side_draws = {{1, true, 0.05}};
    ok &= write(dir + "xylene-splitter.sep", sepfix::write_sep(alone));
    return ok ? 0 : 1;
}
