#pragma once
// Scripted stand-ins for the dialogs and the data layer: each answers from
// its script and writes every call, with its arguments, into one shared log.

#include "app/conversiondata.h"
#include "app/conversionui.h"
#include "simdata/text.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace dialogs {

using Log = std::vector<std::string>;

struct ScriptedUi final : app::ConversionUi {
    explicit ScriptedUi(Log& l) : log(l) {}

    Log& log;
    int datdir_status = 0;
    std::string datdir_found; // what SET_DATDIR settles on; empty: leaves it
    int sum_status = 0;
    std::string sumpath = "/sims/run 1.bkp";
    int select_status = 0;
    int offered = 0; // the entry the list was to open at
    int selection = 1;
    int col_status = 0;
    std::string colpath = "/out/column";

    int SET_DATDIR(std::string& dir) override
    {
        log.push_back("SET_DATDIR(" + dir + ")");
        if (!datdir_found.empty())
            dir = datdir_found;
        return datdir_status;
    }
    int GET_SUMPATH(std::string& path) override
    {
        log.push_back("GET_SUMPATH");
        path = sum_status == 0 ? sumpath : std::string();
        return sum_status;
    }
    int SELECT_BLOCK(int count, const std::vector<std::string>& names,
                     const std::vector<std::string>&, const std::vector<std::string>& full,
                     const std::vector<std::string>&, int& sel) override
    {
        // Full names are logged only when the file gives some.
        std::string shown;
        bool any = false;
        for (const std::string& f : full) {
            shown += "," + f;
            any = any || !f.empty();
        }
        if (any)
            log.push_back("full names(" + shown + ")");
        offered = sel;
        log.push_back("SELECT_BLOCK(" + std::to_string(count) + "," + std::to_string(names.size()) +
                      ")");
        sel = selection;
        return select_status;
    }
    int GET_COLPATH(std::string& path) override
    {
        log.push_back("GET_COLPATH");
        path = col_status == 0 ? colpath : std::string();
        return col_status;
    }
    void MSG_BOX(int count, const std::string& l1, const std::string& l2,
                 const std::string& l3) override
    {
        log.push_back("MSG_BOX(" + std::to_string(count) + "," + l1 + ",'" + l2 + "','" + l3 +
                      "')");
    }
    void REPERRX(std::int32_t number) override
    {
        log.push_back("REPERRX(" + std::to_string(number) + ")");
    }
    /// The warnings of the last success message; logged as the plain box.
    std::vector<std::string> saved_warnings;
    void show_saved(const std::string& path, const std::vector<std::string>& warnings) override
    {
        saved_warnings = warnings;
        app::ConversionUi::show_saved(path, warnings);
    }
};

struct ScriptedData final : app::ConversionData {
    explicit ScriptedData(Log& l) : log(l) {}

    Log& log;
    std::int32_t blocks_error = 0;
    std::vector<std::string> names{"FEED    ", "B3      ", "COLUMN1 "};
    std::vector<std::string> types{"MIXER       ", "RADFRAC     ", "RADFRAC     "};
    std::int32_t data_error = 0;
    std::vector<std::string> not_columns; // blocks is_column denies
    std::function<void()> on_column_check;

    std::int32_t getblocks(std::string_view path, std::string_view datdir, std::int32_t& count,
                           std::vector<std::string>& n, std::vector<std::string>& t) override
    {
        log.push_back("getblocks(" + std::string(path) + "," + std::string(datdir) + ")");
        if (blocks_error != 0)
            return blocks_error;
        count = static_cast<std::int32_t>(names.size());
        n = names;
        t = types;
        return 0;
    }
    std::int32_t getdata(std::string_view block, std::string& outpath) override
    {
        log.push_back("getdata(" + std::string(block) + "," + outpath + ")");
        return data_error;
    }
    std::int32_t tkclose() override
    {
        log.push_back("tkclose");
        return 0;
    }
    bool is_column(std::string_view block) override
    {
        if (on_column_check)
            on_column_check();
        return std::find(not_columns.begin(), not_columns.end(), block) == not_columns.end();
    }
    std::string chosen_reader; // what the window chose last
    void choose_reader(const std::string& choice) override { chosen_reader = choice; }
    std::vector<std::string> full_names; // by position; none when empty
    std::string block_name(std::string_view id) const override
    {
        for (std::size_t i = 0; i < names.size() && i < full_names.size(); ++i)
            if (simdata::trim_blanks(names[i]) == id)
                return full_names[i];
        return {};
    }
    std::string failure_reason; // what reason() says
    std::string reason() const override { return failure_reason; }
    std::vector<simdata::Warning> file_warnings; // of the whole file and of its blocks
    std::vector<simdata::Warning> warnings(std::string_view block) const override
    {
        return simdata::warnings_of(file_warnings, block);
    }
};

/// The log as one line, for comparing with an expected sequence.
inline QString joined(const Log& log)
{
    QStringList out;
    for (const std::string& s : log)
        out << QString::fromStdString(s);
    return out.join(QStringLiteral(" | "));
}

} // namespace dialogs
