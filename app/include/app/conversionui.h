#pragma once
// Everything a conversion needs from the person at the screen. The desktop
// program answers with dialogs; the tests answer from a script.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class ConversionUi {
  public:
    virtual ~ConversionUi() = default;

    /// Makes `dir` name the directory of the toolkit's data files, asking if it
    /// must. 0 when settled, -1 when the user cancelled.
    virtual int SET_DATDIR(std::string& dir) = 0;
    /// The simulation file to read: 0 and `path`, or -1.
    virtual int GET_SUMPATH(std::string& path) = 0;
    /// The block to export among `count` blocks (names 8 and types 12 wide),
    /// each shown with its full name in the file and its mark, what keeps a
    /// column from converting ("no results"); both lists may be empty, and an
    /// entry empty where there is nothing to show. `selection` comes in as the
    /// entry to open the list at; 0 and the chosen 1-based `selection`, or -1.
    virtual int SELECT_BLOCK(int count, const std::vector<std::string>& names,
                             const std::vector<std::string>& types,
                             const std::vector<std::string>& full_names,
                             const std::vector<std::string>& marks, int& selection) = 0;
    /// The column data file to write: 0 and `path`, or -1. A `path` handed in
    /// is a suggestion (the folder to start in and the file name to offer).
    virtual int GET_COLPATH(std::string& path) = 0;
    /// A plain message of `count` lines.
    virtual void MSG_BOX(int count, const std::string& line1, const std::string& line2,
                         const std::string& line3) = 0;
    /// The success message of a conversion that wrote `path`, with its
    /// warnings one a line (the converter's "warning:" lines); without a place
    /// for them, the plain success message when there are none and the first
    /// of them otherwise.
    virtual void show_saved(const std::string& path, const std::vector<std::string>& warnings)
    {
        (void)path;
        if (warnings.empty())
            MSG_BOX(1, "ZORVA file saved successfully", " ", " ");
        else
            MSG_BOX(2, "ZORVA file saved successfully", warnings.front(), " ");
    }
    /// Which reader read the simulation file ("the built-in Aspen Plus reader"), told
    /// before its outcome for the simulator's own files; nothing to show by default.
    virtual void reader_used(const std::string& reader) { (void)reader; }
    /// The message of an error number.
    virtual void REPERRX(std::int32_t number) = 0;
    /// The message of an error number with the toolkit's one-line reason for
    /// it; without a place for the reason, the message alone.
    virtual void show_error(std::int32_t number, const std::string& detail)
    {
        (void)detail;
        REPERRX(number);
    }
};

} // namespace app
