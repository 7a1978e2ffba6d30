#include "conversion/session.h"

#include "aspen/toolkit.h"
#include "colfile/colfile.h"
#include "dwsim/toolkit.h"
#include "simdata/blockentry.h"
#include "simdata/text.h"

#include <algorithm>

namespace conversion {

using simdata::i32;

std::string Block::entry() const
{
    return simdata::block_entry(name, type, full_name, mark);
}

/// What keeps a column that reads from converting, known from its counts: the data layer
/// refuses more stages or components than a column data file holds (30148, 30147).
std::string Session::size_mark(std::string_view id)
{
    i32 nstages = 0, ncomponents = 0, nprops = 0;
    toolkit_.TKPROF(id, 1, nstages, ncomponents, nprops);
    if (ncomponents > simdata::MAXCOMPONENTS)
        return "more than " + std::to_string(simdata::MAXCOMPONENTS) + " components";
    if (nstages > simdata::MAXSTAGES)
        return "more than " + std::to_string(simdata::MAXSTAGES) + " stages";
    return {};
}

Session::Session(Mode mode, std::vector<std::filesystem::path> vendor_dirs)
    : routing_(std::make_unique<toolkit::RoutingToolkit>(mode, vendor_dirs)),
      vendor_dirs_(std::move(vendor_dirs)), toolkit_(*routing_), data_(toolkit_, writer())
{
    // Every built-in reader, in the order they are asked; the summary document reader
    // is the routing's own first. Aspen Plus compound files are zip archives: they are
    // told apart before the flowsheet reader takes every other archive.
    auto aspen = std::make_unique<aspen::AspenToolkit>();
    aspen_ = aspen.get();
    routing_->add_reader(std::move(aspen), true);
    auto flowsheets = std::make_unique<dwsim::FlowsheetToolkit>();
    flowsheets_ = flowsheets.get();
    routing_->add_reader(std::move(flowsheets));
}

Session::Session(simdata::Toolkit& toolkit) : toolkit_(toolkit), data_(toolkit_, writer()) {}

Session::~Session()
{
    close();
}

i32 Session::open(std::string_view path, std::string_view datdir)
{
    close();
    save_reason_.clear();
    if (routing_) {
        // The vendor's library is looked for beside the data files too.
        auto dirs = vendor_dirs_;
        const auto here = simdata::path_from_utf8(datdir);
        if (std::find(dirs.begin(), dirs.end(), here) == dirs.end())
            dirs.push_back(here);
        routing_->vendor().set_search_dirs(std::move(dirs));
    }
    open_ = true;
    i32 count = 0;
    std::vector<std::string> names, types;
    if (const simdata::Error e = data_.getblocks(path, datdir, count, names, types);
        e != simdata::Error::None)
        return simdata::code(e);
    blocks_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Block b;
        b.name = std::move(names[i]);
        b.type = i < types.size() ? std::move(types[i]) : std::string();
        b.id = simdata::without_trailing_blanks(b.name);
        b.full_name = toolkit_.block_name(b.id);
        b.mark = toolkit_.block_fault(b.id).mark;
        i32 ncolumns = 0;
        toolkit_.TKNCOL(b.id, ncolumns);
        b.column = ncolumns > 0;
        if (b.column && b.mark.empty())
            b.mark = size_mark(b.id);
        blocks_.push_back(std::move(b));
    }
    return 0;
}

const Block* Session::find(std::string_view name) const
{
    auto it =
        std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.id == name; });
    if (it == blocks_.end())
        it = std::find_if(blocks_.begin(), blocks_.end(),
                          [&](const Block& b) { return !name.empty() && b.full_name == name; });
    return it == blocks_.end() ? nullptr : &*it;
}

simdata::ColumnWriter Session::writer()
{
    return [this](std::string& path, const simdata::COLUMN& column, const simdata::ASPSIMINFO& info,
                  const simdata::UNITS& units) {
        std::error_code why;
        const int saved = colfile::save_column_file(path, column, info, units, why);
        if (saved == colfile::kWritten)
            return simdata::Error::None;
        if (why)
            save_reason_ = "cannot write " + path + ": " + why.message();
        return simdata::Error::SaveOutput;
    };
}

i32 Session::convert(std::string_view id, std::string& path)
{
    save_reason_.clear();
    return simdata::code(data_.getdata(id, path));
}

std::string Session::reason() const
{
    return save_reason_.empty() ? data_.toolkit_reason() : save_reason_;
}

std::vector<simdata::Warning> Session::warnings(std::string_view id) const
{
    return simdata::warnings_of(toolkit_.warnings(), id);
}

bool Session::estimated(std::string_view id) const
{
    const auto all = warnings(id);
    return std::any_of(all.begin(), all.end(),
                       [](const simdata::Warning& w) { return w.estimated; });
}

const toolkit::Document* Session::document() const
{
    // The flowsheet reader keeps its latest document: only while it answers is that the
    // open file's.
    if (!open_ || !flowsheets_ || !routing_->forwards_to(*flowsheets_))
        return nullptr;
    return flowsheets_->document();
}

void Session::set_mode(Mode mode)
{
    if (routing_)
        routing_->set_mode(mode);
}

std::string Session::reader() const
{
    if (!open_ || !routing_ || routing_->refused())
        return {};
    if (routing_->vendor_active())
        return "the vendor's toolkit library";
    if (aspen_ && routing_->forwards_to(*aspen_))
        return "the built-in Aspen Plus reader";
    return {};
}

void Session::close()
{
    if (open_)
        data_.tkclose();
    open_ = false;
    blocks_.clear();
}

} // namespace conversion
