/*
 * Turns a ColumnData into tables of text, one with a row per stage and one with a row per material
 * stream, and writes such a table as CSV. Both builders list their headings and then their cells
 * in the same order, and end with the components' x and y fractions, so a change to one list needs
 * the same change in the other. Cell values are formatted with a precision chosen per quantity,
 * and headings carry the unit labels from the data. to_csv() works on any Table and deals just
 * with separators and quoting.
 */
#include "colfile/tables.h"

#include "colfile/printf_format.h"
#include "number_formats.h"
#include "simdata/text.h"

#include <charconv>
#include <cmath>

namespace colfile {

namespace {

// The label "K" turns "Temperature" into "Temperature (K)". A label with nothing left after
// trimming gives the bare name, without empty brackets.
std::string with_unit(const std::string& name, const std::string& label)
{
    const std::string unit = unit_text(label);
    return unit.empty() ? name : name + " (" + unit + ")";
}

// All x headings come before all y headings: components A and B give "x A", "x B", "y A", "y B".
// composition_cells() must keep this order.
void composition_headers(std::vector<std::string>& header, const simdata::COLUMN& col)
{
    for (const std::string& c : col.comp_names)
        header.push_back("x " + c);
    for (const std::string& c : col.comp_names)
        header.push_back("y " + c);
}

// A number as the file prints it, without the field's padding.
std::string printed(double value, formats::NumberFormat f)
{
    std::string text;
    append_g(text, value, 0, f.precision);
    return text;
}

// A template because trays and streams are separate types that both have x and y. The number of
// cells follows those vectors, so they need one entry per component name to line up with the
// headings.
template <class Row>
void composition_cells(std::vector<std::string>& row, const Row& r, formats::NumberFormat f)
{
    for (double v : r.x)
        row.push_back(printed(v, f));
    for (double v : r.y)
        row.push_back(printed(v, f));
}

} // namespace

std::string unit_text(const std::string& label)
{
    return std::string(simdata::trim_blanks(label));
}

// Gives the shortest text that reads back as the same double, whereas printed() rounds to a given
// precision.
std::string number_text(double value)
{
    // Handled apart so that the spelling does not depend on how the library writes a NaN.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the buffer cannot run out.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

Table stage_table(const ColumnData& data)
{
    const simdata::COLUMN& col = data.column;
    const simdata::UNITS& u = data.units;
    Table t;
    // Ten fixed headings, matched one for one by the ten cells that start each row below.
    t.header = {"Stage",
                with_unit("Temperature", u.temp),
                with_unit("Pressure", u.pres),
                with_unit("Liquid flow", u.flow),
                with_unit("Vapour flow", u.flow),
                with_unit("Liquid enthalpy", u.enth),
                with_unit("Vapour enthalpy", u.enth),
                with_unit("Liquid entropy", u.entr),
                with_unit("Vapour entropy", u.entr),
                with_unit("Duty", u.heat)};
    composition_headers(t.header, col);
    int k = 0;
    for (const simdata::TRAY& s : col.trays) {
        using namespace formats;
        // The counter is raised before use, so trays[0] is shown as stage 1, the numbering the
        // file uses.
        std::vector<std::string> row{std::to_string(++k),
                                     printed(s.temp, kStageTempPres),
                                     printed(s.pres, kStageTempPres),
                                     printed(s.liq_flow, kStageFlow),
                                     printed(s.vap_flow, kStageFlow),
                                     printed(s.liq_enth, kStageEnergy),
                                     printed(s.vap_enth, kStageEnergy),
                                     printed(s.liq_entr, kStageEnergy),
                                     printed(s.vap_entr, kStageEnergy),
                                     printed(s.duty, kDuty)};
        composition_cells(row, s, kStageFraction);
        t.rows.push_back(std::move(row));
    }
    return t;
}

Table stream_table(const ColumnData& data)
{
    const simdata::COLUMN& col = data.column;
    const simdata::UNITS& u = data.units;
    Table t;
    t.header = {"Kind",
                "Number",
                "Name",
                "Stage",
                with_unit("Temperature", u.temp),
                with_unit("Pressure", u.pres),
                with_unit("Flow", u.flow),
                "Vapour fraction",
                with_unit("Liquid flow", u.flow),
                with_unit("Vapour flow", u.flow),
                with_unit("Liquid enthalpy", u.enth),
                with_unit("Vapour enthalpy", u.enth),
                with_unit("Liquid entropy", u.entr),
                with_unit("Vapour entropy", u.entr)};
    composition_headers(t.header, col);
    // Lets one loop serve feeds and products. It holds references into the column, and the two
    // vectors run in parallel: stages[i] belongs to streams[i], so both need the same length.
    struct Kind {
        const char* name;
        const std::vector<simdata::STREAM>& streams;
        const std::vector<simdata::i32>& stages;
    };
    for (const Kind& kind : {Kind{"Feed", col.feeds, col.feed_stage},
                             Kind{"Product", col.products, col.product_stage}}) {
        for (std::size_t i = 0; i < kind.streams.size(); ++i) {
            const simdata::STREAM& s = kind.streams[i];
            // Skipped streams still use up their number. If positions 1 and 3 are material, the
            // rows show 1 and 3, which match the file's numbering.
            if (!simdata::is_material(s))
                continue;
            using namespace formats;
            // The total and the vapour fraction are worked out, not printed:
            // shown at the precision the file prints a stream's flows and
            // fractions at, so that no binary noise of the sum shows.
            const double flow = s.liq_flow + s.vap_flow;
            // A liquid flow of 30 and a vapour flow of 10 give a flow of 40 and a vapour fraction
            // of 0.25. With a total of zero the fraction's cell is left empty, which avoids the
            // division and keeps the later cells under their headings.
            std::vector<std::string> row{kind.name,
                                         std::to_string(i + 1),
                                         s.id,
                                         std::to_string(kind.stages[i]),
                                         printed(s.temp, kStreamTemp),
                                         printed(s.pres, kStreamPres),
                                         printed(flow, kStreamFlow),
                                         flow != 0 ? printed(s.vap_flow / flow, kStreamFraction)
                                                   : "",
                                         printed(s.liq_flow, kStreamFlow),
                                         printed(s.vap_flow, kStreamFlow),
                                         printed(s.liq_enth, kStreamEnergy),
                                         printed(s.vap_enth, kStreamEnergy),
                                         printed(s.liq_entr, kStreamEnergy),
                                         printed(s.vap_entr, kStreamEnergy)};
            composition_cells(row, s, kStreamFraction);
            t.rows.push_back(std::move(row));
        }
    }
    return t;
}

std::string to_csv(const Table& table)
{
    std::string out;
    // Writes one row and ends it with a newline, the last row included.
    const auto row = [&out](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += ',';
            const std::string& c = cells[i];
            // Cells are quoted when they hold a comma, a quote or a line break; the rest go out
            // unchanged.
            if (c.find_first_of(",\"\r\n") == std::string::npos) {
                out += c;
                continue;
            }
            out += '"';
            for (char ch : c) {
                // A quote inside a quoted cell is doubled, so the cell a"b,c is written as
                // "a""b,c".
                if (ch == '"')
                    out += '"';
                out += ch;
            }
            out += '"';
        }
        out += '\n';
    };
    row(table.header);
    for (const auto& r : table.rows)
        row(r);
    return out;
}

} // namespace colfile
