#include "toolkit/forwarding.h"

namespace toolkit {

using simdata::i32;

void ForwardingToolkit::TKOPEN(i32 unit, std::string_view path, std::string_view access,
                               std::string_view form, i32 recl, std::string_view file_status,
                               std::string_view action, i32& status)
{
    target_->TKOPEN(unit, path, access, form, recl, file_status, action, status);
}

void ForwardingToolkit::TKINIT(std::string_view unit_set, i32 aux_unit, i32 sim_unit, i32 prop_unit,
                               std::string_view propnu_path, i32 units_unit,
                               std::string_view units_path, double missing, i32& status)
{
    target_->TKINIT(unit_set, aux_unit, sim_unit, prop_unit, propnu_path, units_unit, units_path,
                    missing, status);
}

void ForwardingToolkit::TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                               std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks,
                               i32& nstreams, i32& c, std::span<i32> d)
{
    target_->TKINFO(text1, runid, date, text4, a, b, nblocks, nstreams, c, d);
}

void ForwardingToolkit::TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status)
{
    target_->TKBIDS(nblocks, ids, types, status);
}

void ForwardingToolkit::TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status)
{
    target_->TKCNTN(block, ninlets, noutlets, status);
}

void ForwardingToolkit::TKCNCT(std::string_view block, i32 ninlets, i32 noutlets,
                               std::span<char> in_ids, std::span<char> in_types,
                               std::span<char> out_ids, std::span<char> out_types, i32& status)
{
    target_->TKCNCT(block, ninlets, noutlets, in_ids, in_types, out_ids, out_types, status);
}

void ForwardingToolkit::TKPORT(std::string_view block, i32 ninlets, i32 noutlets,
                               std::span<char> in_ports, std::span<i32> in_stages,
                               std::span<i32> in_infos, std::span<char> out_ports,
                               std::span<i32> out_stages, std::span<i32> out_infos, i32& status)
{
    target_->TKPORT(block, ninlets, noutlets, in_ports, in_stages, in_infos, out_ports, out_stages,
                    out_infos, status);
}

void ForwardingToolkit::TKNICS(std::string_view block, i32& npumparounds)
{
    target_->TKNICS(block, npumparounds);
}

void ForwardingToolkit::TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                               i32& nprops)
{
    target_->TKPROF(block, column, nstages, ncomponents, nprops);
}

void ForwardingToolkit::TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                               std::span<char> names, i32& status)
{
    target_->TKPROP(block, column, nprops, codes, names, status);
}

void ForwardingToolkit::TKPRO1(std::string_view block, std::string_view property, i32 column,
                               i32 nstages, std::span<double> values, std::span<char> text12,
                               std::span<char> text16, i32& status)
{
    target_->TKPRO1(block, property, column, nstages, values, text12, text16, status);
}

void ForwardingToolkit::TKPRO2(std::string_view block, std::string_view property, i32 column,
                               i32 ncomponents, std::span<char> comp_ids, i32 nstages,
                               std::span<double> values, std::span<char> text12,
                               std::span<char> text16, i32& status)
{
    target_->TKPRO2(block, property, column, ncomponents, comp_ids, nstages, values, text12, text16,
                    status);
}

void ForwardingToolkit::TKNCOL(std::string_view block, i32& ncolumns)
{
    target_->TKNCOL(block, ncolumns);
}

void ForwardingToolkit::TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets)
{
    target_->TKTREP(block, column, npoints, nsets);
}

void ForwardingToolkit::TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints,
                               std::span<i32> stages, std::span<char> property,
                               std::span<char> qual8, std::span<char> phase,
                               std::span<char> component, std::span<char> qual4,
                               std::span<char> basis, std::span<double> values,
                               std::span<char> text12, std::span<char> text16, i32& status)
{
    target_->TKNTPR(block, column, set, npoints, stages, property, qual8, phase, component, qual4,
                    basis, values, text12, text16, status);
}

void ForwardingToolkit::TKTPRP(std::string_view block, i32 column, i32 npoints,
                               std::span<const i32> stages, std::string_view property,
                               std::string_view qual8, std::string_view phase,
                               std::string_view component, std::string_view qual4,
                               std::string_view basis, std::span<double> values,
                               std::span<char> text12, std::span<char> text16, i32& status)
{
    target_->TKTPRP(block, column, npoints, stages, property, qual8, phase, component, qual4, basis,
                    values, text12, text16, status);
}

void ForwardingToolkit::TKNSPR(std::string_view stream, i32& nentries, i32& status)
{
    target_->TKNSPR(stream, nentries, status);
}

void ForwardingToolkit::TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                               std::span<char> qual8, std::span<char> phases,
                               std::span<char> components, std::span<char> qual4,
                               std::span<char> bases, std::span<double> values,
                               std::span<char> text12, std::span<char> text16, i32& status)
{
    target_->TKSPRP(stream, nentries, properties, qual8, phases, components, qual4, bases, values,
                    text12, text16, status);
}

void ForwardingToolkit::TKCLOS(i32 sim_unit, i32 aux_unit, i32 prop_unit, i32 units_unit)
{
    target_->TKCLOS(sim_unit, aux_unit, prop_unit, units_unit);
}

} // namespace toolkit
