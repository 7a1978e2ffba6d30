#include "app/conversiondata.h"

#include "conversion/session.h"

namespace app {

std::int32_t SimDataConversion::getblocks(std::string_view path, std::string_view datdir,
                                          std::int32_t& count, std::vector<std::string>& names,
                                          std::vector<std::string>& types)
{
    names.clear();
    types.clear();
    const std::int32_t e = session_.open(path, datdir);
    count = session_.data().siminfo().nblocks;
    for (const conversion::Block& b : session_.blocks()) {
        names.push_back(b.name);
        types.push_back(b.type);
    }
    return e;
}

std::int32_t SimDataConversion::getdata(std::string_view block, std::string& outpath)
{
    return session_.convert(block, outpath);
}

std::string SimDataConversion::block_name(std::string_view id) const
{
    const conversion::Block* b = session_.find(id);
    return b ? b->full_name : std::string();
}

std::string SimDataConversion::block_mark(std::string_view id) const
{
    const conversion::Block* b = session_.find(id);
    return b ? b->mark : std::string();
}

std::vector<simdata::Warning> SimDataConversion::warnings(std::string_view block) const
{
    return session_.warnings(block);
}

std::int32_t SimDataConversion::tkclose()
{
    session_.close();
    return 0;
}

std::string SimDataConversion::reason() const
{
    return session_.reason();
}

void SimDataConversion::choose_reader(const std::string& choice)
{
    using Mode = conversion::Session::Mode;
    session_.set_mode(choice == "builtin"  ? Mode::Builtin
                      : choice == "vendor" ? Mode::Vendor
                                           : Mode::Auto);
}

std::string SimDataConversion::reader() const
{
    return session_.reader();
}

bool SimDataConversion::is_column(std::string_view block)
{
    const conversion::Block* b = session_.find(block);
    return b == nullptr || b->column;
}

} // namespace app
