#include "cli/convert.h"

#include "cli/column_report.h"
#include "colfile/atomic_write.h"

#include "colfile/colfile.h"
#include "dwsim/toolkit.h"
#include "simdata/blockentry.h"
#include "simdata/messages.h"
#include "simdata/paths.h"
#include "simdata/simdata.h"
#include "simdata/text.h"
#include "simdata/warnings.h"
#include "toolkit/document.h"
#include "toolkit/routing.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string_view>

namespace cli {

namespace {

namespace fs = std::filesystem;
using simdata::i32;

using simdata::path_from_utf8;
using simdata::utf8_from_path;
using simdata::without_trailing_blanks;

// A blank-padded field up to its last character that is neither blank nor NUL;
// an all-blank field keeps one blank, as the block list shows it.
std::string_view shown(std::string_view field)
{
    std::size_t n = field.size();
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0'))
        --n;
    return field.substr(0, n == 0 ? std::min<std::size_t>(1, field.size()) : n);
}

void report_error(std::ostream& err, i32 number, const std::string& reason)
{
    const simdata::Message m = simdata::message_for(number);
    err << "error " << number << ":";
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        if (i == 0)
            err << ' ' << m.lines[i] << '\n';
        else if (!m.lines[i].empty())
            err << "  " << m.lines[i] << '\n';
    }
    if (!reason.empty())
        err << "  reason: " << reason << '\n';
}

} // namespace

std::string default_file_name(const std::string& block)
{
    std::string name;
    for (char c : block) {
        const auto u = static_cast<unsigned char>(c);
        const bool bad =
            u < 32 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        name += bad ? '_' : c;
    }
    if (name.empty() || name == "." || name == "..")
        name = "_" + name;
    return name + ".COL";
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CLI::App app{"Converts a distillation column of an Aspen Plus simulation to a ZORVA column "
                 "data file (.COL).\n\n"
                 "The simulation is read through the summary file toolkit: open summary documents "
                 "(JSON) and DWSIM flowsheets (.dwxmz, .dwxml) by the built-in toolkit, backup "
                 "and summary files by the vendor's toolkit library where it is installed.",
                 "tessaline-convert"};
    app.set_help_flag("-h,--help", "Show this help and exit");

    std::string summary, block, output, output_dir, data_dir, toolkit_name = "auto", export_path;
    bool list = false, all = false;
    app.add_option("SUMMARY", summary,
                   "The simulation file to read, or a column data file (.COL) to report on: "
                   "its summary, and with --stages or --streams its tables as CSV")
        ->required();
    std::string stages_csv, streams_csv;
    auto* stages_opt =
        app.add_option("--stages", stages_csv,
                       "With a column data file: write its stage table as CSV (- for "
                       "standard output)");
    auto* streams_opt =
        app.add_option("--streams", streams_csv,
                       "With a column data file: write its feeds and products as CSV "
                       "(- for standard output)");
    auto* list_opt = app.add_flag("--list", list,
                                  "Print every block, one a line, as NAME (TYPE), followed by its "
                                  "full name in quotes where the file gives a longer one and, in "
                                  "brackets, what keeps a column from converting");
    auto* block_opt =
        app.add_option("--block", block, "Convert the block NAME (its identifier or full name)");
    auto* all_opt = app.add_flag("--all", all,
                                 "Convert every column block, each to NAME.COL; exits 0 only when "
                                 "every column converted");
    auto* output_opt = app.add_option("-o,--output", output,
                                      "Where to write the block (default: NAME.COL in the current "
                                      "folder; \".COL\" is added to a file name without a dot)");
    auto* dir_opt = app.add_option("--output-dir", output_dir,
                                   "The folder --all writes into (default: the current folder)");
    app.add_option("--export-summary", export_path,
                   "Write the summary document built from a DWSIM flowsheet to this file");
    app.add_option("--data-dir", data_dir,
                   "The folder of RCUNITS.DAT and RCPROPNU.DAT (default: \".\", then "
                   "$ASPTOP/TOOLKIT, then the files installed with the program)");
    app.add_option("--toolkit", toolkit_name,
                   "Which toolkit reads the file: auto (summary documents by the built-in toolkit, "
                   "other files by the vendor's library), builtin or vendor")
        ->check(CLI::IsMember({"auto", "builtin", "vendor"}));
    list_opt->excludes(block_opt)->excludes(all_opt);
    block_opt->excludes(all_opt);
    output_opt->needs(block_opt);
    dir_opt->needs(all_opt);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    bool column_file = false;
    try {
        app.parse(reversed);
        column_file = colfile::is_column_file(path_from_utf8(summary));
        if (column_file && (list || !block.empty() || all || !export_path.empty()))
            throw CLI::ValidationError(
                "a column data file takes none of --list, --block, --all or --export-summary");
        if (!column_file && (*stages_opt || *streams_opt))
            throw CLI::ValidationError("--stages and --streams need a column data file");
        if (!column_file && !list && block.empty() && !all && export_path.empty())
            throw CLI::RequiredError("one of --list, --block, --all or --export-summary");
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kSuccess;
    } catch (const CLI::ParseError& e) {
        err << "tessaline-convert: " << e.what() << "\nRun with --help for more information.\n";
        return kUsage;
    }

    if (column_file)
        return report_column(summary, stages_csv, streams_csv, out, err);

    if (data_dir.empty()) {
        const auto candidates = simdata::data_dir_candidates(".");
        if (const auto found = simdata::first_data_dir(candidates)) {
            data_dir = *found;
        } else {
            err << "tessaline-convert: RCUNITS.DAT and RCPROPNU.DAT were not found together in any "
                   "of:\n";
            for (const auto& dir : candidates)
                err << "  " << dir << '\n';
            err << "Name their folder with --data-dir.\n";
            return kFailure;
        }
    }

    const std::map<std::string, toolkit::RoutingToolkit::Mode> modes = {
        {"auto", toolkit::RoutingToolkit::Mode::Auto},
        {"builtin", toolkit::RoutingToolkit::Mode::Builtin},
        {"vendor", toolkit::RoutingToolkit::Mode::Vendor}};
    toolkit::RoutingToolkit tk(modes.at(toolkit_name), {path_from_utf8(data_dir)});
    auto flowsheet_reader = std::make_unique<dwsim::FlowsheetToolkit>();
    const dwsim::FlowsheetToolkit& flowsheets = *flowsheet_reader;
    tk.add_reader(std::move(flowsheet_reader));
    simdata::SimData data(tk, colfile::save_file);

    i32 count = 0;
    std::vector<std::string> names, types;
    if (const i32 e = data.getblocks(summary, data_dir, count, names, types); e != 0) {
        report_error(err, e, data.toolkit_reason());
        data.tkclose();
        return kFailure;
    }

    // A DWSIM flowsheet: its document can be kept, and what was estimated or
    // failed a check is said, one line each.
    const bool from_flowsheet = flowsheets.document() != nullptr;
    if (!export_path.empty()) {
        if (!from_flowsheet) {
            err << "tessaline-convert: --export-summary needs a DWSIM flowsheet\n";
            data.tkclose();
            return kUsage;
        }
        const std::string doc = toolkit::write_document(*flowsheets.document());
        if (colfile::atomic_write(path_from_utf8(export_path), doc) != colfile::kWritten) {
            err << "tessaline-convert: cannot write " << export_path << '\n';
            data.tkclose();
            return kFailure;
        }
    }
    // Every column's warnings when all are converted; one block's own with --block.
    const auto warn = [&](std::string_view of_block) {
        for (const simdata::Warning& w : simdata::warnings_of(tk.warnings(), of_block))
            err << "warning: " << w.text << '\n';
    };
    if (!list && block.empty())
        warn({});

    int status = kSuccess;
    if (list) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string id = without_trailing_blanks(names[i]);
            out << simdata::block_entry(names[i], types[i], tk.block_name(id),
                                        tk.block_fault(id).mark)
                << '\n';
        }
    } else if (!block.empty()) {
        auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
            return without_trailing_blanks(n) == block;
        });
        if (it == names.end())
            it = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
                return tk.block_name(without_trailing_blanks(n)) == block;
            });
        if (it == names.end()) {
            err << "tessaline-convert: the simulation has no block \"" << block
                << "\"; --list shows its blocks\n";
            status = kUsage;
        } else {
            warn(without_trailing_blanks(*it));
            std::string path = output.empty() ? default_file_name(block) : output;
            if (const i32 e = data.getdata(without_trailing_blanks(*it), path); e != 0) {
                report_error(err, e, data.toolkit_reason());
                status = kFailure;
            } else {
                out << path << '\n';
            }
        }
    } else {
        int converted = 0, failed = 0;
        if (!output_dir.empty()) {
            std::error_code ec;
            fs::create_directories(path_from_utf8(output_dir),
                                   ec); // a failure shows as 30115 below
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string name = without_trailing_blanks(names[i]);
            i32 ncolumns = 0;
            tk.TKNCOL(names[i].substr(0, name.size()), ncolumns);
            if (ncolumns < 1) {
                out << name << ": skipped, not a column (" << shown(types[i]) << ")\n";
                continue;
            }
            fs::path target = path_from_utf8(default_file_name(name));
            if (!output_dir.empty())
                target = path_from_utf8(output_dir) / target;
            std::string path = utf8_from_path(target);
            if (const i32 e = data.getdata(name, path); e != 0) {
                out << name << ": failed\n";
                err << name << ": ";
                report_error(err, e, data.toolkit_reason());
                ++failed;
            } else {
                out << name << ": " << path << '\n';
                ++converted;
            }
        }
        if (failed > 0 || converted == 0) {
            if (converted == 0 && failed == 0)
                err << "tessaline-convert: the simulation has no column block\n";
            status = kFailure;
        }
    }
    data.tkclose();
    return status;
}

} // namespace cli
