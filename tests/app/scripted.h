#pragma once
// A scripted stand-in for the dialogs, over a conversion session that reads a
// scripted toolkit: each dialog answers from its script and writes every
// question, with what it was offered, and every outcome shown into one log.

#include "app/dialogs.h"
#include "conversion/session.h"
#include "scripted_toolkit.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace dialogs {

using Log = std::vector<std::string>;

struct ScriptedDialogs final : app::Dialogs {
    explicit ScriptedDialogs(Log& l) : log(l) {}

    Log& log;
    bool datdir_ok = true;
    std::string datdir_found; // what the data folder is settled on; empty: leaves it
    std::optional<std::string> sumpath = "/sims/run 1.bkp";
    // The blocks chosen, 0-based, one answer each time the list shows; the list is
    // cancelled after the last.
    std::vector<std::optional<std::size_t>> selections = {1};
    std::size_t answered = 0;
    std::size_t offered = 0;            // where the list was to open
    std::optional<std::string> colpath; // the file chosen; nothing: cancelled
    std::string suggested;              // the file the save chooser was offered
    std::vector<conversion::Outcome> shown;

    bool choose_data_folder(std::string& dir) override
    {
        log.push_back("SET_DATDIR(" + dir + ")");
        if (!datdir_found.empty())
            dir = datdir_found;
        return datdir_ok;
    }
    std::optional<std::string> choose_simulation() override
    {
        log.push_back("GET_SUMPATH");
        return sumpath;
    }
    std::optional<std::size_t> choose_block(const std::vector<conversion::Block>& blocks,
                                            std::size_t first) override
    {
        // Full names are logged only when the file gives some.
        std::string full;
        bool any = false;
        for (const conversion::Block& b : blocks) {
            full += "," + b.full_name;
            any = any || !b.full_name.empty();
        }
        if (any)
            log.push_back("full names(" + full + ")");
        offered = first;
        log.push_back("SELECT_BLOCK(" + std::to_string(blocks.size()) + ")");
        return answered < selections.size() ? selections[answered++] : std::nullopt;
    }
    std::optional<std::string> choose_output(const std::string& suggestion) override
    {
        log.push_back("GET_COLPATH");
        suggested = suggestion;
        return colpath;
    }
    void show(const conversion::Outcome& outcome) override
    {
        shown.push_back(outcome);
        switch (outcome.kind) {
        case conversion::Outcome::Kind::saved:
            log.push_back("saved");
            return;
        case conversion::Outcome::Kind::failed:
            log.push_back("error " + std::to_string(simdata::code(outcome.error)));
            return;
        case conversion::Outcome::Kind::not_a_column:
            log.push_back("not a column " + outcome.block);
            return;
        }
    }
};

/// A toolkit with the blocks FEED (a mixer), B3 and COLUMN1 (columns), and a session
/// that reads it.
struct ScriptedSimulation {
    ScriptedSimulation()
    {
        toolkit.blocks = {{"FEED", "MIXER"}, {"B3", "RADFRAC"}, {"COLUMN1", "RADFRAC"}};
        toolkit.not_columns = {"FEED"};
    }
    testing_support::ScriptedToolkit toolkit;
    std::vector<simdata::Warning> warnings; // what reading the file found, by block
    conversion::Session session{toolkit, [this] { return warnings; }};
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
