#include "app/qtconversionui.h"

#include "ui/blockdialog.h"
#include "ui/datdirdialog.h"
#include "ui/errorbox.h"
#include "ui/filechoosers.h"
#include "ui/messagebox.h"

namespace app {

int QtConversionUi::SET_DATDIR(std::string& dir)
{
    return ui::find_data_dir(dir, parent_) ? 0 : -1;
}

int QtConversionUi::GET_SUMPATH(std::string& path)
{
    const auto chosen = ui::choose_simulation_file(parent_);
    path = chosen.value_or(std::string());
    return chosen ? 0 : -1;
}

int QtConversionUi::SELECT_BLOCK(int count, const std::vector<std::string>& names,
                                 const std::vector<std::string>& types,
                                 const std::vector<std::string>& full_names,
                                 const std::vector<std::string>& marks, int& selection)
{
    return ui::choose_block(count, names, types, selection, parent_, full_names, marks) ? 0 : -1;
}

int QtConversionUi::GET_COLPATH(std::string& path)
{
    const auto chosen = ui::choose_output_file(parent_, QString::fromStdString(path));
    path = chosen.value_or(std::string());
    return chosen ? 0 : -1;
}

void QtConversionUi::MSG_BOX(int count, const std::string& line1, const std::string& line2,
                             const std::string& line3)
{
    ui::show_message(count, line1, line2, line3, parent_);
}

void QtConversionUi::show_saved(const std::string& path, const std::vector<std::string>& warnings)
{
    ui::show_saved(path, warnings, parent_,
                   reader_.empty() ? std::string() : "Read by " + reader_ + ".");
}

void QtConversionUi::REPERRX(std::int32_t number)
{
    ui::show_error(number, parent_);
}

void QtConversionUi::show_error(std::int32_t number, const std::string& detail)
{
    ui::show_error(number, QString::fromStdString(detail), parent_);
}

} // namespace app
