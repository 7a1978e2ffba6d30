#include "cli/convert.h"

#include "cli/column_report.h"
#include "colfile/atomic_write.h"

#include "colfile/colfile.h"
#include "conversion/session.h"
#include "simdata/blockentry.h"
#include "simdata/messages.h"
#include "simdata/paths.h"
#include "simdata/text.h"
#include "simdata/warnings.h"
#include "toolkit/document.h"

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
                 "(JSON) and DWSIM flowsheets (.dwxmz, .dwxml) by the built-in toolkit; Aspen "
                 "Plus backup, summary and compound files (.bkp, .sum, .apwz) by the vendor's "
                 "toolkit library where it is installed, else by the built-in Aspen Plus reader.",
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
    auto* toolkit_opt =
        app.add_option("--toolkit", toolkit_name,
                       "Which toolkit reads the file: auto (summary documents and flowsheets by "
                       "the built-in toolkit, the simulator's files by the vendor's library where "
                       "it is found, else by the built-in reader), builtin or vendor")
            ->check(CLI::IsMember({"auto", "builtin", "vendor"}));
    app.add_option("--reader", toolkit_name,
                   "Who reads an Aspen Plus file: builtin (the built-in reader), vendor (the "
                   "vendor's toolkit library) or auto (the library where it is found); the same "
                   "as --toolkit")
        ->check(CLI::IsMember({"auto", "builtin", "vendor"}))
        ->excludes(toolkit_opt);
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

    const std::map<std::string, conversion::Session::Mode> modes = {
        {"auto", conversion::Session::Mode::Auto},
        {"builtin", conversion::Session::Mode::Builtin},
        {"vendor", conversion::Session::Mode::Vendor}};
    conversion::Session session(modes.at(toolkit_name), {path_from_utf8(data_dir)});
    const i32 opened = session.open(summary, data_dir);
    // Who read one of the simulator's own files, whatever came of it.
    if (const std::string reader = session.reader(); !reader.empty())
        err << "reader: " << reader << '\n';
    if (opened != 0) {
        report_error(err, opened, session.reason());
        return kFailure;
    }

    // A DWSIM flowsheet: its document can be kept, and what was estimated or
    // failed a check is said, one line each.
    if (!export_path.empty()) {
        if (session.document() == nullptr) {
            err << "tessaline-convert: --export-summary needs a DWSIM flowsheet\n";
            return kUsage;
        }
        const std::string doc = toolkit::write_document(*session.document());
        if (colfile::atomic_write(path_from_utf8(export_path), doc) != colfile::kWritten) {
            err << "tessaline-convert: cannot write " << export_path << '\n';
            return kFailure;
        }
    }
    // Every column's warnings when all are converted; one block's own with --block.
    const auto warn = [&](std::string_view of_block) {
        for (const simdata::Warning& w : session.warnings(of_block))
            err << "warning: " << w.text << '\n';
    };
    if (!list && block.empty())
        warn({});

    if (list) {
        for (const conversion::Block& b : session.blocks())
            out << b.entry() << '\n';
        return kSuccess;
    }
    if (!block.empty()) {
        const conversion::Block* b = session.find(block);
        if (b == nullptr) {
            err << "tessaline-convert: the simulation has no block \"" << block
                << "\"; --list shows its blocks\n";
            return kUsage;
        }
        warn(b->id);
        std::string path = output.empty() ? default_file_name(block) : output;
        if (const i32 e = session.convert(b->id, path); e != 0) {
            report_error(err, e, session.reason());
            return kFailure;
        }
        out << path << '\n';
        return kSuccess;
    }
    if (all) {
        int converted = 0, failed = 0;
        if (!output_dir.empty()) {
            std::error_code ec;
            fs::create_directories(path_from_utf8(output_dir),
                                   ec); // a failure shows as 30115 below
        }
        for (const conversion::Block& b : session.blocks()) {
            if (!b.column) {
                out << b.id << ": skipped, not a column (" << simdata::shown_field(b.type) << ")\n";
                continue;
            }
            fs::path target = path_from_utf8(default_file_name(b.id));
            if (!output_dir.empty())
                target = path_from_utf8(output_dir) / target;
            std::string path = utf8_from_path(target);
            if (const i32 e = session.convert(b.id, path); e != 0) {
                out << b.id << ": failed\n";
                err << b.id << ": ";
                report_error(err, e, session.reason());
                ++failed;
            } else {
                out << b.id << ": " << path << '\n';
                ++converted;
            }
        }
        if (failed > 0 || converted == 0) {
            if (converted == 0 && failed == 0)
                err << "tessaline-convert: the simulation has no column block\n";
            return kFailure;
        }
    }
    return kSuccess;
}

} // namespace cli
