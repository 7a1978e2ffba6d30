#include "app/convert.h"

#include "app/conversiondata.h"
#include "app/conversionui.h"

#include "simdata/paths.h"

#include <cstdint>
#include <vector>

namespace app {

namespace {

using simdata::without_trailing_blanks;

// The steps after the simulation file was chosen; the caller closes the file
// whatever happens here.
void convert_opened(ConversionUi& ui, ConversionData& data, const std::string& sumpath,
                    const std::string& datdir)
{
    std::int32_t count = 0;
    std::vector<std::string> names, types;
    const std::int32_t opened = data.getblocks(
        without_trailing_blanks(sumpath), without_trailing_blanks(datdir), count, names, types);
    if (const std::string reader = data.reader(); !reader.empty())
        ui.reader_used(reader);
    if (const std::int32_t err = opened; err != 0) {
        ui.REPERRX(err);
        return;
    }

    std::vector<std::string> full_names, marks;
    for (const std::string& n : names) {
        full_names.push_back(data.block_name(without_trailing_blanks(n)));
        marks.push_back(data.block_mark(without_trailing_blanks(n)));
    }
    int selection = 1;
    if (ui.SELECT_BLOCK(count, names, types, full_names, marks, selection) != 0)
        return;
    // A selection that names no block (an empty catalogue) cannot be exported.
    if (selection < 1 || selection > count || static_cast<std::size_t>(selection) > names.size())
        return;
    const std::string block = without_trailing_blanks(names[std::size_t(selection) - 1]);

    std::string colpath;
    if (ui.GET_COLPATH(colpath) != 0)
        return;
    colpath = without_trailing_blanks(colpath);

    if (const std::int32_t err = data.getdata(block, colpath); err != 0) {
        ui.REPERRX(err);
        return;
    }
    std::vector<std::string> warnings;
    for (const simdata::Warning& w : data.warnings(block))
        warnings.push_back(w.text);
    ui.show_saved(colpath, warnings);
}

} // namespace

void CONVERT_FILE(ConversionUi& ui, ConversionData& data, std::string& datdir)
{
    if (ui.SET_DATDIR(datdir) != 0)
        return;
    std::string sumpath;
    if (ui.GET_SUMPATH(sumpath) != 0)
        return;
    convert_opened(ui, data, sumpath, datdir);
    data.tkclose();
}

} // namespace app
