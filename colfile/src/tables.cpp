#include "colfile/tables.h"

#include "simdata/text.h"

#include <charconv>
#include <cmath>

namespace colfile {

namespace {

std::string with_unit(const std::string& name, const std::string& label)
{
    const std::string unit = unit_text(label);
    return unit.empty() ? name : name + " (" + unit + ")";
}

void composition_headers(std::vector<std::string>& header, const ColumnFile& col)
{
    for (const std::string& c : col.components)
        header.push_back("x " + c);
    for (const std::string& c : col.components)
        header.push_back("y " + c);
}

template <class Row> void composition_cells(std::vector<std::string>& row, const Row& r)
{
    for (double v : r.x)
        row.push_back(number_text(v));
    for (double v : r.y)
        row.push_back(number_text(v));
}

} // namespace

std::string unit_text(const std::string& label)
{
    return std::string(simdata::trim_blanks(label));
}

std::string number_text(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

Table stage_table(const ColumnFile& col)
{
    const UnitLabels& u = col.units;
    Table t;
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
    for (const Stage& s : col.stages) {
        std::vector<std::string> row{std::to_string(++k)};
        for (double v : {s.temp, s.pres, s.liq_flow, s.vap_flow, s.liq_enth, s.vap_enth, s.liq_entr,
                         s.vap_entr, s.duty})
            row.push_back(number_text(v));
        composition_cells(row, s);
        t.rows.push_back(std::move(row));
    }
    return t;
}

Table stream_table(const ColumnFile& col)
{
    const UnitLabels& u = col.units;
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
    for (const auto& [kind, list] :
         {std::pair{"Feed", &col.feeds}, std::pair{"Product", &col.products}}) {
        for (const Stream& s : *list) {
            const double flow = s.liq_flow + s.vap_flow;
            std::vector<std::string> row{kind,
                                         std::to_string(s.number),
                                         s.name,
                                         std::to_string(s.stage),
                                         number_text(s.temp),
                                         number_text(s.pres),
                                         number_text(flow),
                                         flow != 0 ? number_text(s.vap_flow / flow) : ""};
            for (double v :
                 {s.liq_flow, s.vap_flow, s.liq_enth, s.vap_enth, s.liq_entr, s.vap_entr})
                row.push_back(number_text(v));
            composition_cells(row, s);
            t.rows.push_back(std::move(row));
        }
    }
    return t;
}

std::string to_csv(const Table& table)
{
    std::string out;
    const auto row = [&out](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += ',';
            const std::string& c = cells[i];
            if (c.find_first_of(",\"\r\n") == std::string::npos) {
                out += c;
                continue;
            }
            out += '"';
            for (char ch : c) {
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
