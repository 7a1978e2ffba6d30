#include "cli/column_report.h"

#include "cli/convert.h"
#include "colfile/atomic_write.h"
#include "colfile/tables.h"
#include "simdata/paths.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace cli {

namespace {

std::string with_unit(double v, const std::string& label)
{
    const std::string unit = colfile::unit_text(label);
    return colfile::number_text(v) + (unit.empty() ? "" : " " + unit);
}

std::string count_of(std::size_t material, int all, const char* what)
{
    std::string s = std::to_string(all) + " " + what;
    if (material != static_cast<std::size_t>(all))
        s += " (" + std::to_string(material) + " material)";
    return s;
}

} // namespace

std::string column_summary(const colfile::ColumnFile& col)
{
    std::string s = "Column " + col.name + ": " + std::to_string(col.components.size()) +
                    " components, " + std::to_string(col.stages.size()) + " stages, " +
                    count_of(col.feeds.size(), col.nfeeds, "feeds") + ", " +
                    count_of(col.products.size(), col.nproducts, "products") + "\n";
    s += "Run " + col.run_id + ", " + col.date + "\n";
    for (const auto& f : col.feeds)
        s += "Feed " + f.name + " on stage " + std::to_string(f.stage) + "\n";
    for (const auto& p : col.products)
        s += "Product " + p.name + " from stage " + std::to_string(p.stage) + "\n";
    if (!col.stages.empty()) {
        const auto range = [&](double colfile::Stage::*m, const char* what,
                               const std::string& unit) {
            const auto [lo, hi] = std::minmax_element(
                col.stages.begin(), col.stages.end(),
                [m](const colfile::Stage& a, const colfile::Stage& b) { return a.*m < b.*m; });
            return std::string(what) + " " + with_unit((*lo).*m, unit) + " to " +
                   with_unit((*hi).*m, unit) + "\n";
        };
        s += range(&colfile::Stage::temp, "Temperature", col.units.temp);
        s += range(&colfile::Stage::pres, "Pressure", col.units.pres);
    }
    bool any_duty = false;
    for (std::size_t k = 0; k < col.stages.size(); ++k) {
        if (col.stages[k].duty != 0) {
            s += "Duty on stage " + std::to_string(k + 1) + ": " +
                 with_unit(col.stages[k].duty, col.units.heat) + "\n";
            any_duty = true;
        }
    }
    if (!any_duty)
        s += "No stage has a duty\n";
    return s;
}

int report_column(const std::string& path, const std::string& stages_csv,
                  const std::string& streams_csv, std::ostream& out, std::ostream& err)
{
    const colfile::ReadResult r = colfile::read_column_file(simdata::path_from_utf8(path));
    if (!r) {
        err << "tessaline-convert: " << path << ": " << r.error.message() << '\n';
        return kFailure;
    }
    const colfile::ColumnFile& col = *r.column;
    if (stages_csv != "-" && streams_csv != "-")
        out << column_summary(col);
    const std::pair<const std::string*, colfile::Table> tables[] = {
        {&stages_csv, colfile::stage_table(col)},
        {&streams_csv, colfile::stream_table(col)},
    };
    for (const auto& [target, table] : tables) {
        if (target->empty())
            continue;
        const std::string csv = colfile::to_csv(table);
        if (*target == "-") {
            out << csv;
        } else if (colfile::atomic_write(simdata::path_from_utf8(*target), csv) !=
                   colfile::kWritten) {
            err << "tessaline-convert: cannot write " << *target << '\n';
            return kFailure;
        }
    }
    return kSuccess;
}

} // namespace cli
