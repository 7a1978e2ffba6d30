#include "app/conversiondata.h"

#include "simdata/simdata.h"

namespace app {

std::int32_t SimDataConversion::getblocks(std::string_view path, std::string_view datdir,
                                          std::int32_t& count, std::vector<std::string>& names,
                                          std::vector<std::string>& types)
{
    if (before_open_)
        before_open_(datdir);
    return data_.getblocks(path, datdir, count, names, types);
}

std::int32_t SimDataConversion::getdata(std::string_view block, std::string& outpath)
{
    return data_.getdata(block, outpath);
}

std::string SimDataConversion::block_name(std::string_view id) const
{
    return data_.toolkit().block_name(id);
}

std::string SimDataConversion::block_mark(std::string_view id) const
{
    return data_.toolkit().block_fault(id).mark;
}

std::vector<simdata::Warning> SimDataConversion::warnings(std::string_view block) const
{
    return simdata::warnings_of(data_.toolkit().warnings(), block);
}

std::int32_t SimDataConversion::tkclose()
{
    return data_.tkclose();
}

std::string SimDataConversion::reason() const
{
    return data_.toolkit_reason();
}

bool SimDataConversion::is_column(std::string_view block)
{
    return !count_columns_ || count_columns_(block) > 0;
}

} // namespace app
