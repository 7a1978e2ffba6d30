#include "toolkit/routing.h"

#include "toolkit/builtin.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace toolkit {

using simdata::i32;
namespace fs = std::filesystem;

namespace {

// How far the sniff looks for the format member. A document's writer puts it
// first; the window only has to cover leading white space and a few members
// written before it.
constexpr std::size_t kSniffBytes = 64 * 1024;

enum class Kind { Summary, Other, Unreadable };

std::FILE* open_read(std::string_view path)
{
    const fs::path p(std::u8string(path.begin(), path.end()));
#ifdef _WIN32
    return _wfopen(p.c_str(), L"rb");
#else
    return std::fopen(p.c_str(), "rb");
#endif
}

Kind sniff(std::string_view path, std::string& error)
{
    std::FILE* f = open_read(path);
    if (!f) {
        error = std::strerror(errno);
        return Kind::Unreadable;
    }
    std::string head(kSniffBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    std::string_view s = head;
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || s[first] != '{')
        return Kind::Other;
    return s.find("\"summary_format\"", first) != std::string_view::npos ? Kind::Summary
                                                                         : Kind::Other;
}

} // namespace

RoutingToolkit::RoutingToolkit(Mode mode, std::vector<fs::path> vendor_search_dirs)
    : RoutingToolkit(mode, std::make_unique<BuiltinToolkit>(),
                     std::make_unique<VendorToolkit>(std::move(vendor_search_dirs)))
{
}

RoutingToolkit::RoutingToolkit(Mode mode, std::unique_ptr<simdata::Toolkit> builtin,
                               std::unique_ptr<VendorToolkit> vendor)
    : mode_(mode), builtin_(std::move(builtin)), vendor_(std::move(vendor)), active_(builtin_.get())
{
}

RoutingToolkit::~RoutingToolkit() = default;

bool RoutingToolkit::is_summary_document(std::string_view path)
{
    std::string error;
    return sniff(path, error) == Kind::Summary;
}

std::string RoutingToolkit::reason() const
{
    return reason_.empty() ? active_->reason() : reason_;
}

void RoutingToolkit::TKOPEN(i32 unit, std::string_view path, std::string_view access,
                            std::string_view form, i32 recl, std::string_view file_status,
                            std::string_view action, i32& status)
{
    reason_.clear();
    if (mode_ == Mode::Builtin) {
        active_ = builtin_.get();
    } else if (mode_ == Mode::Vendor) {
        active_ = vendor_.get();
    } else {
        std::string error;
        const Kind kind = sniff(path, error);
        if (kind == Kind::Summary) {
            active_ = builtin_.get();
        } else {
            active_ = vendor_.get();
            if (!vendor_->load()) {
                const std::string file(path);
                reason_ = kind == Kind::Unreadable
                              ? "cannot read " + file + ": " + error
                              : file + " is not a summary document and " + vendor_->reason();
                status = 1;
                return;
            }
        }
    }
    active_->TKOPEN(unit, path, access, form, recl, file_status, action, status);
}

void RoutingToolkit::TKINIT(std::string_view unit_set, i32 aux_unit, i32 sim_unit, i32 prop_unit,
                            std::string_view propnu_path, i32 units_unit,
                            std::string_view units_path, double missing, i32& status)
{
    active_->TKINIT(unit_set, aux_unit, sim_unit, prop_unit, propnu_path, units_unit, units_path,
                    missing, status);
}

void RoutingToolkit::TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                            std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks,
                            i32& nstreams, i32& c, std::span<i32> d)
{
    active_->TKINFO(text1, runid, date, text4, a, b, nblocks, nstreams, c, d);
}

void RoutingToolkit::TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status)
{
    active_->TKBIDS(nblocks, ids, types, status);
}

void RoutingToolkit::TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status)
{
    active_->TKCNTN(block, ninlets, noutlets, status);
}

void RoutingToolkit::TKCNCT(std::string_view block, i32 ninlets, i32 noutlets,
                            std::span<char> in_ids, std::span<char> in_types,
                            std::span<char> out_ids, std::span<char> out_types, i32& status)
{
    active_->TKCNCT(block, ninlets, noutlets, in_ids, in_types, out_ids, out_types, status);
}

void RoutingToolkit::TKPORT(std::string_view block, i32 ninlets, i32 noutlets,
                            std::span<char> in_ports, std::span<i32> in_stages,
                            std::span<i32> in_infos, std::span<char> out_ports,
                            std::span<i32> out_stages, std::span<i32> out_infos, i32& status)
{
    active_->TKPORT(block, ninlets, noutlets, in_ports, in_stages, in_infos, out_ports, out_stages,
                    out_infos, status);
}

void RoutingToolkit::TKNICS(std::string_view block, i32& npumparounds)
{
    active_->TKNICS(block, npumparounds);
}

void RoutingToolkit::TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                            i32& nprops)
{
    active_->TKPROF(block, column, nstages, ncomponents, nprops);
}

void RoutingToolkit::TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                            std::span<char> names, i32& status)
{
    active_->TKPROP(block, column, nprops, codes, names, status);
}

void RoutingToolkit::TKPRO1(std::string_view block, std::string_view property, i32 column,
                            i32 nstages, std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    active_->TKPRO1(block, property, column, nstages, values, text12, text16, status);
}

void RoutingToolkit::TKPRO2(std::string_view block, std::string_view property, i32 column,
                            i32 ncomponents, std::span<char> comp_ids, i32 nstages,
                            std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    active_->TKPRO2(block, property, column, ncomponents, comp_ids, nstages, values, text12, text16,
                    status);
}

void RoutingToolkit::TKNCOL(std::string_view block, i32& ncolumns)
{
    active_->TKNCOL(block, ncolumns);
}

void RoutingToolkit::TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets)
{
    active_->TKTREP(block, column, npoints, nsets);
}

void RoutingToolkit::TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints,
                            std::span<i32> stages, std::span<char> property, std::span<char> qual8,
                            std::span<char> phase, std::span<char> component, std::span<char> qual4,
                            std::span<char> basis, std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    active_->TKNTPR(block, column, set, npoints, stages, property, qual8, phase, component, qual4,
                    basis, values, text12, text16, status);
}

void RoutingToolkit::TKTPRP(std::string_view block, i32 column, i32 npoints,
                            std::span<const i32> stages, std::string_view property,
                            std::string_view qual8, std::string_view phase,
                            std::string_view component, std::string_view qual4,
                            std::string_view basis, std::span<double> values,
                            std::span<char> text12, std::span<char> text16, i32& status)
{
    active_->TKTPRP(block, column, npoints, stages, property, qual8, phase, component, qual4, basis,
                    values, text12, text16, status);
}

void RoutingToolkit::TKNSPR(std::string_view stream, i32& nentries, i32& status)
{
    active_->TKNSPR(stream, nentries, status);
}

void RoutingToolkit::TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                            std::span<char> qual8, std::span<char> phases,
                            std::span<char> components, std::span<char> qual4,
                            std::span<char> bases, std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    active_->TKSPRP(stream, nentries, properties, qual8, phases, components, qual4, bases, values,
                    text12, text16, status);
}

void RoutingToolkit::TKCLOS(i32 sim_unit, i32 aux_unit, i32 prop_unit, i32 units_unit)
{
    active_->TKCLOS(sim_unit, aux_unit, prop_unit, units_unit);
}

} // namespace toolkit
