#include "app/feedback.h"

#include "colfile/colfile.h"
#include "simdata/paths.h"

#include <filesystem>

namespace app {

namespace {

using simdata::path_from_utf8;
using simdata::utf8_from_path;

std::string trimmed(const std::string& s)
{
    return simdata::without_trailing_blanks(s);
}

} // namespace

FeedbackUi::FeedbackUi(ConversionUi& inner, std::function<bool(const std::string&)> is_column,
                       std::function<std::string()> reason)
    : inner_(inner), is_column_(std::move(is_column)), reason_(std::move(reason))
{
}

int FeedbackUi::SET_DATDIR(std::string& dir)
{
    return inner_.SET_DATDIR(dir);
}

int FeedbackUi::GET_SUMPATH(std::string& path)
{
    block_.clear();
    reader_.clear();
    if (preset_) {
        path = std::move(*preset_);
        preset_.reset();
        simulation_ = path;
        return 0;
    }
    const int status = inner_.GET_SUMPATH(path);
    simulation_ = status == 0 ? trimmed(path) : std::string();
    return status;
}

int FeedbackUi::SELECT_BLOCK(int count, const std::vector<std::string>& names,
                             const std::vector<std::string>& types,
                             const std::vector<std::string>& full_names,
                             const std::vector<std::string>& marks, int& selection)
{
    // The list opens at the first column: the block that is most likely meant.
    if (is_column_)
        for (std::size_t i = 0; i < names.size() && i < std::size_t(std::max(count, 0)); ++i)
            if (is_column_(trimmed(names[i]))) {
                selection = int(i) + 1;
                break;
            }
    // A block that is not a column is the user's choice, not a fault of the
    // program: say so plainly and offer the list again.
    for (;;) {
        const int status = inner_.SELECT_BLOCK(count, names, types, full_names, marks, selection);
        if (status != 0 || selection < 1 || std::size_t(selection) > names.size())
            return status;
        const std::string& name = names[std::size_t(selection) - 1];
        block_ = trimmed(name);
        if (!is_column_ || is_column_(block_))
            return status;
        const std::string type = std::size_t(selection) <= types.size()
                                     ? trimmed(types[std::size_t(selection) - 1])
                                     : "";
        inner_.MSG_BOX(
            2, "Block " + block_ + (type.empty() ? "" : " (" + type + ")") + " is not a column.",
            "Please choose a column block to export.", " ");
    }
}

int FeedbackUi::GET_COLPATH(std::string& path)
{
    if (!block_.empty()) {
        const std::filesystem::path folder = path_from_utf8(simulation_).parent_path();
        path = utf8_from_path(folder / path_from_utf8(block_ + ".COL"));
    }
    const int status = inner_.GET_COLPATH(path);
    colpath_ = status == 0 ? trimmed(path) : std::string();
    // The writer gives a name without a dot the extension; say the name it writes.
    colfile::add_extension(colpath_);
    return status;
}

void FeedbackUi::MSG_BOX(int count, const std::string& line1, const std::string& line2,
                         const std::string& line3)
{
    if (line1 == "ZORVA file saved successfully")
        outcome_ = {Outcome::Saved, colpath_, 0, {}, {}, reader_};
    inner_.MSG_BOX(count, line1, line2, line3);
}

void FeedbackUi::reader_used(const std::string& reader)
{
    reader_ = reader;
    inner_.reader_used(reader);
}

void FeedbackUi::show_saved(const std::string& path, const std::vector<std::string>& warnings)
{
    std::string written = path.empty() ? colpath_ : path;
    colfile::add_extension(written);
    outcome_ = {Outcome::Saved, written, 0, {}, warnings, reader_};
    inner_.show_saved(outcome_.path, warnings);
}

void FeedbackUi::REPERRX(std::int32_t number)
{
    const std::string detail = reason_ ? reason_() : std::string();
    outcome_ = {Outcome::Failed, {}, number, detail, {}, reader_};
    if (detail.empty())
        inner_.REPERRX(number);
    else
        inner_.show_error(number, detail);
}

} // namespace app
