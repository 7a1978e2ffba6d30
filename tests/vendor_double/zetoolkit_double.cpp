// A stand-in for the vendor's summary file toolkit library, for tests only.
// It exports the 19 routines exactly as the vendor library does (extern "C",
// by reference, hidden text lengths at the end) and answers them through the
// built-in toolkit, so that the binding can be checked against it answer for
// answer.
//
// Two deliberate traits make it stricter than a well-behaved library:
//  - it stops the process when an output field arrives with a hidden length
//    other than the field's width: with a real library that is a write past a
//    buffer, which might go unnoticed;
//  - like a library that writes its whole list whatever count it is handed, it
//    fills entries beyond the caller's count, up to the count it reported
//    itself, with '#' and -7777, so that a binding handing it buffers sized
//    from the caller's count alone overflows them.

#include "toolkit/builtin.h"
#include "toolkit/vendor_abi.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <type_traits>

#ifdef _WIN32
#define ZETOOLKIT_EXPORT __declspec(dllexport)
#else
#define ZETOOLKIT_EXPORT __attribute__((visibility("default")))
#endif

using namespace toolkit::abi;

namespace {

toolkit::BuiltinToolkit& tk()
{
    static toolkit::BuiltinToolkit instance;
    return instance;
}

std::string_view in(const char* p, len n)
{
    return {p, static_cast<std::size_t>(n)};
}

std::size_t count(fint n)
{
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void expect_width(const char* routine, len got, std::size_t want)
{
    if (static_cast<std::size_t>(got) != want) {
        std::fprintf(stderr, "zetoolkit double: %s: output field of width %zu passed as %zu\n",
                     routine, want, static_cast<std::size_t>(got));
        std::abort();
    }
}

std::span<char> fields(char* p, std::size_t n, std::size_t width)
{
    return {p, n * width};
}

void overfill(char* p, std::size_t asked, std::size_t own, std::size_t width)
{
    if (own > asked)
        std::fill(p + asked * width, p + own * width, '#');
}

template <class T> void overfill(T* p, std::size_t asked, std::size_t own)
{
    if (own > asked)
        std::fill(p + asked, p + own, static_cast<T>(-7777));
}

// The counts the library itself holds, as its count requests report them.
std::size_t own_blocks()
{
    std::array<char, 20> t1;
    std::array<char, 8> rid;
    std::array<char, 80> dt, t4;
    std::array<fint, 6> b;
    std::array<fint, 17> d;
    fint a = 0, nb = 0, ns = 0, c = 0;
    tk().TKINFO(t1, rid, dt, t4, a, b, nb, ns, c, d);
    return count(nb);
}

std::pair<std::size_t, std::size_t> own_connections(std::string_view block)
{
    fint ni = 0, no = 0, s = 0;
    tk().TKCNTN(block, ni, no, s);
    return s == 0 ? std::pair{count(ni), count(no)} : std::pair<std::size_t, std::size_t>{};
}

std::array<std::size_t, 3> own_profile(std::string_view block, fint column)
{
    fint ns = 0, nc = 0, np = 0;
    tk().TKPROF(block, column, ns, nc, np);
    return {count(ns), count(nc), count(np)};
}

std::size_t own_tray_points(std::string_view block, fint column)
{
    fint np = 0, ns = 0;
    tk().TKTREP(block, column, np, ns);
    return count(np);
}

std::size_t own_entries(std::string_view stream)
{
    fint n = 0, s = 0;
    tk().TKNSPR(stream, n, s);
    return s == 0 ? count(n) : 0;
}

} // namespace

extern "C" {

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKOPEN(const fint* unit, const char* path,
                                               const char* access, const char* form,
                                               const fint* recl, const char* file_status,
                                               const char* action, fint* status, len path_len,
                                               len access_len, len form_len, len file_status_len,
                                               len action_len)
{
    tk().TKOPEN(*unit, in(path, path_len), in(access, access_len), in(form, form_len), *recl,
                in(file_status, file_status_len), in(action, action_len), *status);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKINIT(const char* unit_set, const fint* aux_unit,
                                               const fint* sim_unit, const fint* prop_unit,
                                               const char* propnu_path, const fint* units_unit,
                                               const char* units_path, const freal* missing,
                                               fint* status, len unit_set_len, len propnu_len,
                                               len units_len)
{
    tk().TKINIT(in(unit_set, unit_set_len), *aux_unit, *sim_unit, *prop_unit,
                in(propnu_path, propnu_len), *units_unit, in(units_path, units_len), *missing,
                *status);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKINFO(char* text1, char* runid, char* date, char* text4,
                                               fint* a, fint* b, fint* nblocks, fint* nstreams,
                                               fint* c, fint* d, len text1_len, len runid_len,
                                               len date_len, len text4_len)
{
    expect_width("TKINFO", text1_len, 20);
    expect_width("TKINFO", runid_len, 8);
    expect_width("TKINFO", date_len, 80);
    expect_width("TKINFO", text4_len, 80);
    tk().TKINFO({text1, 20}, {runid, 8}, {date, 80}, {text4, 80}, *a, {b, 6}, *nblocks, *nstreams,
                *c, {d, 17});
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKBIDS(const fint* nblocks, char* ids, char* types,
                                               fint* status, len ids_len, len types_len)
{
    expect_width("TKBIDS", ids_len, 8);
    expect_width("TKBIDS", types_len, 12);
    const std::size_t n = count(*nblocks), own = own_blocks();
    tk().TKBIDS(*nblocks, fields(ids, n, 8), fields(types, n, 12), *status);
    overfill(ids, n, own, 8);
    overfill(types, n, own, 12);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKCNTN(const char* block, fint* ninlets, fint* noutlets,
                                               fint* status, len block_len)
{
    tk().TKCNTN(in(block, block_len), *ninlets, *noutlets, *status);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKCNCT(const char* block, const fint* ninlets,
                                               const fint* noutlets, char* in_ids, char* in_types,
                                               char* out_ids, char* out_types, fint* status,
                                               len block_len, len in_ids_len, len in_types_len,
                                               len out_ids_len, len out_types_len)
{
    for (len w : {in_ids_len, in_types_len, out_ids_len, out_types_len})
        expect_width("TKCNCT", w, 8);
    const std::string_view b = in(block, block_len);
    const std::size_t ni = count(*ninlets), no = count(*noutlets);
    const auto [own_in, own_out] = own_connections(b);
    tk().TKCNCT(b, *ninlets, *noutlets, fields(in_ids, ni, 8), fields(in_types, ni, 8),
                fields(out_ids, no, 8), fields(out_types, no, 8), *status);
    overfill(in_ids, ni, own_in, 8);
    overfill(in_types, ni, own_in, 8);
    overfill(out_ids, no, own_out, 8);
    overfill(out_types, no, own_out, 8);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKPORT(const char* block, const fint* ninlets,
                                               const fint* noutlets, char* in_ports,
                                               fint* in_stages, fint* in_infos, char* out_ports,
                                               fint* out_stages, fint* out_infos, fint* status,
                                               len block_len, len in_ports_len, len out_ports_len)
{
    expect_width("TKPORT", in_ports_len, 4);
    expect_width("TKPORT", out_ports_len, 4);
    const std::string_view b = in(block, block_len);
    const std::size_t ni = count(*ninlets), no = count(*noutlets);
    const auto [own_in, own_out] = own_connections(b);
    tk().TKPORT(b, *ninlets, *noutlets, fields(in_ports, ni, 4), {in_stages, ni}, {in_infos, ni},
                fields(out_ports, no, 4), {out_stages, no}, {out_infos, no}, *status);
    overfill(in_ports, ni, own_in, 4);
    overfill(in_stages, ni, own_in);
    overfill(in_infos, ni, own_in);
    overfill(out_ports, no, own_out, 4);
    overfill(out_stages, no, own_out);
    overfill(out_infos, no, own_out);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKNICS(const char* block, fint* npumparounds, len block_len)
{
    tk().TKNICS(in(block, block_len), *npumparounds);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKPROF(const char* block, const fint* column, fint* nstages,
                                               fint* ncomponents, fint* nprops, len block_len)
{
    tk().TKPROF(in(block, block_len), *column, *nstages, *ncomponents, *nprops);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKPROP(const char* block, const fint* column,
                                               const fint* nprops, fint* codes, char* names,
                                               fint* status, len block_len, len names_len)
{
    expect_width("TKPROP", names_len, 12);
    const std::string_view b = in(block, block_len);
    const std::size_t n = count(*nprops), own = own_profile(b, *column)[2];
    tk().TKPROP(b, *column, *nprops, {codes, n}, fields(names, n, 12), *status);
    overfill(codes, n, own);
    overfill(names, n, own, 12);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKPRO1(const char* block, const char* property,
                                               const fint* column, const fint* nstages,
                                               freal* values, char* text12, char* text16,
                                               fint* status, len block_len, len property_len,
                                               len text12_len, len text16_len)
{
    expect_width("TKPRO1", text12_len, 12);
    expect_width("TKPRO1", text16_len, 16);
    const std::string_view b = in(block, block_len);
    const std::size_t n = count(*nstages), own = own_profile(b, *column)[0];
    tk().TKPRO1(b, in(property, property_len), *column, *nstages, {values, n}, {text12, 12},
                {text16, 16}, *status);
    overfill(values, n, own);
}

#ifndef ZETOOLKIT_DOUBLE_OMIT_TKPRO2
ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKPRO2(const char* block, const char* property,
                                               const fint* column, const fint* ncomponents,
                                               char* comp_ids, const fint* nstages, freal* values,
                                               char* text12, char* text16, fint* status,
                                               len block_len, len property_len, len comp_ids_len,
                                               len text12_len, len text16_len)
{
    expect_width("TKPRO2", comp_ids_len, 8);
    expect_width("TKPRO2", text12_len, 12);
    expect_width("TKPRO2", text16_len, 16);
    const std::string_view b = in(block, block_len);
    const std::size_t nc = count(*ncomponents), ns = count(*nstages);
    const auto own = own_profile(b, *column);
    tk().TKPRO2(b, in(property, property_len), *column, *ncomponents, fields(comp_ids, nc, 8),
                *nstages, {values, ns * nc}, {text12, 12}, {text16, 16}, *status);
    overfill(comp_ids, nc, own[1], 8);
    overfill(values, ns * nc, own[0] * own[1]);
}
#endif

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKNCOL(const char* block, fint* ncolumns, len block_len)
{
    tk().TKNCOL(in(block, block_len), *ncolumns);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKTREP(const char* block, const fint* column, fint* npoints,
                                               fint* nsets, len block_len)
{
    tk().TKTREP(in(block, block_len), *column, *npoints, *nsets);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL
TKNTPR(const char* block, const fint* column, const fint* set, const fint* npoints, fint* stages,
       char* property, char* qual8, char* phase, char* component, char* qual4, char* basis,
       freal* values, char* text12, char* text16, fint* status, len block_len, len property_len,
       len qual8_len, len phase_len, len component_len, len qual4_len, len basis_len,
       len text12_len, len text16_len)
{
    expect_width("TKNTPR", property_len, 12);
    expect_width("TKNTPR", qual8_len, 8);
    expect_width("TKNTPR", phase_len, 8);
    expect_width("TKNTPR", component_len, 8);
    expect_width("TKNTPR", qual4_len, 4);
    expect_width("TKNTPR", basis_len, 4);
    expect_width("TKNTPR", text12_len, 12);
    expect_width("TKNTPR", text16_len, 16);
    const std::string_view b = in(block, block_len);
    const std::size_t n = count(*npoints), own = own_tray_points(b, *column);
    tk().TKNTPR(b, *column, *set, *npoints, {stages, n}, {property, 12}, {qual8, 8}, {phase, 8},
                {component, 8}, {qual4, 4}, {basis, 4}, {values, n}, {text12, 12}, {text16, 16},
                *status);
    overfill(stages, n, own);
    overfill(values, n, own);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL
TKTPRP(const char* block, const fint* column, const fint* npoints, const fint* stages,
       const char* property, const char* qual8, const char* phase, const char* component,
       const char* qual4, const char* basis, freal* values, char* text12, char* text16,
       fint* status, len block_len, len property_len, len qual8_len, len phase_len,
       len component_len, len qual4_len, len basis_len, len text12_len, len text16_len)
{
    expect_width("TKTPRP", text12_len, 12);
    expect_width("TKTPRP", text16_len, 16);
    const std::string_view b = in(block, block_len);
    const std::size_t n = count(*npoints), own = own_tray_points(b, *column);
    tk().TKTPRP(b, *column, *npoints, {stages, n}, in(property, property_len), in(qual8, qual8_len),
                in(phase, phase_len), in(component, component_len), in(qual4, qual4_len),
                in(basis, basis_len), {values, n}, {text12, 12}, {text16, 16}, *status);
    overfill(values, n, own);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKNSPR(const char* stream, fint* nentries, fint* status,
                                               len stream_len)
{
    tk().TKNSPR(in(stream, stream_len), *nentries, *status);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL
TKSPRP(const char* stream, const fint* nentries, char* properties, char* qual8, char* phases,
       char* components, char* qual4, char* bases, freal* values, char* text12, char* text16,
       fint* status, len stream_len, len properties_len, len qual8_len, len phases_len,
       len components_len, len qual4_len, len bases_len, len text12_len, len text16_len)
{
    expect_width("TKSPRP", properties_len, 12);
    expect_width("TKSPRP", qual8_len, 8);
    expect_width("TKSPRP", phases_len, 8);
    expect_width("TKSPRP", components_len, 8);
    expect_width("TKSPRP", qual4_len, 4);
    expect_width("TKSPRP", bases_len, 4);
    expect_width("TKSPRP", text12_len, 12);
    expect_width("TKSPRP", text16_len, 16);
    const std::string_view s = in(stream, stream_len);
    const std::size_t n = count(*nentries), own = own_entries(s);
    tk().TKSPRP(s, *nentries, fields(properties, n, 12), fields(qual8, n, 8), fields(phases, n, 8),
                fields(components, n, 8), fields(qual4, n, 4), fields(bases, n, 4), {values, n},
                fields(text12, n, 12), fields(text16, n, 16), *status);
    overfill(properties, n, own, 12);
    overfill(qual8, n, own, 8);
    overfill(phases, n, own, 8);
    overfill(components, n, own, 8);
    overfill(qual4, n, own, 4);
    overfill(bases, n, own, 4);
    overfill(values, n, own);
    overfill(text12, n, own, 12);
    overfill(text16, n, own, 16);
}

ZETOOLKIT_EXPORT void TESSALINE_TK_CALL TKCLOS(const fint* sim_unit, const fint* aux_unit,
                                               const fint* prop_unit, const fint* units_unit)
{
    tk().TKCLOS(*sim_unit, *aux_unit, *prop_unit, *units_unit);
}

} // extern "C"

// The exports must match the binding's pointer types exactly.
static_assert(std::is_same_v<decltype(&TKOPEN), TKOPEN_fn>);
static_assert(std::is_same_v<decltype(&TKINIT), TKINIT_fn>);
static_assert(std::is_same_v<decltype(&TKINFO), TKINFO_fn>);
static_assert(std::is_same_v<decltype(&TKBIDS), TKBIDS_fn>);
static_assert(std::is_same_v<decltype(&TKCNTN), TKCNTN_fn>);
static_assert(std::is_same_v<decltype(&TKCNCT), TKCNCT_fn>);
static_assert(std::is_same_v<decltype(&TKPORT), TKPORT_fn>);
static_assert(std::is_same_v<decltype(&TKNICS), TKNICS_fn>);
static_assert(std::is_same_v<decltype(&TKPROF), TKPROF_fn>);
static_assert(std::is_same_v<decltype(&TKPROP), TKPROP_fn>);
static_assert(std::is_same_v<decltype(&TKPRO1), TKPRO1_fn>);
#ifndef ZETOOLKIT_DOUBLE_OMIT_TKPRO2
static_assert(std::is_same_v<decltype(&TKPRO2), TKPRO2_fn>);
#endif
static_assert(std::is_same_v<decltype(&TKNCOL), TKNCOL_fn>);
static_assert(std::is_same_v<decltype(&TKTREP), TKTREP_fn>);
static_assert(std::is_same_v<decltype(&TKNTPR), TKNTPR_fn>);
static_assert(std::is_same_v<decltype(&TKTPRP), TKTPRP_fn>);
static_assert(std::is_same_v<decltype(&TKNSPR), TKNSPR_fn>);
static_assert(std::is_same_v<decltype(&TKSPRP), TKSPRP_fn>);
static_assert(std::is_same_v<decltype(&TKCLOS), TKCLOS_fn>);
