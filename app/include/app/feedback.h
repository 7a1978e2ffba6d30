#pragma once
// What the desktop program adds around a conversion's dialogs: a simulation
// file given beforehand (dropped on the window or named on the command line),
// a block that is not a column refused right after it was chosen, and the
// outcome kept for the main window's status line.

#include "app/conversionui.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// How the last conversion ended, kept to be read again after its message.
struct Outcome {
    enum Kind { None, Saved, Failed } kind = None;
    std::string path;                  // the file written, when Saved
    std::int32_t number = 0;           // the message number, when Failed
    std::string reason;                // the reason shown below that message, if any
    std::vector<std::string> warnings; // the warnings the success message listed
    std::string reader;                // who read the simulator's own file; empty for other files
};

/// Forwards every question to `inner` and watches the answers. The save
/// chooser is offered BLOCK.COL in the simulation file's folder.
class FeedbackUi final : public ConversionUi {
  public:
    /// `is_column` tells whether a block (its name without trailing blanks) is
    /// a column, without it every block is taken; `reason` gives the toolkit's
    /// one-line reason for a failure, shown with its message.
    FeedbackUi(ConversionUi& inner, std::function<bool(const std::string&)> is_column = {},
               std::function<std::string()> reason = {});

    /// The next conversion reads `path` instead of asking for a simulation file.
    void preset_simulation(std::string path) { preset_ = std::move(path); }
    /// How the last conversion ended; None until one got past the save chooser.
    const Outcome& outcome() const { return outcome_; }
    /// The simulation file and the block of the conversion under way.
    const std::string& simulation() const { return simulation_; }
    const std::string& block() const { return block_; }

    int SET_DATDIR(std::string& dir) override;
    int GET_SUMPATH(std::string& path) override;
    /// Opens the list at the first column, and offers it again after a block
    /// that is not a column.
    int SELECT_BLOCK(int count, const std::vector<std::string>& names,
                     const std::vector<std::string>& types,
                     const std::vector<std::string>& full_names,
                     const std::vector<std::string>& marks, int& selection) override;
    int GET_COLPATH(std::string& path) override;
    void MSG_BOX(int count, const std::string& line1, const std::string& line2,
                 const std::string& line3) override;
    void REPERRX(std::int32_t number) override;
    void reader_used(const std::string& reader) override;
    void show_saved(const std::string& path, const std::vector<std::string>& warnings) override;

  private:
    ConversionUi& inner_;
    std::function<bool(const std::string&)> is_column_;
    std::function<std::string()> reason_;
    std::optional<std::string> preset_;
    std::string simulation_, block_, colpath_, reader_;
    Outcome outcome_;
};

} // namespace app
