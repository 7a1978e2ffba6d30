#pragma once
// The binary interface of the vendor's summary file toolkit library: the one
// place that says how its 19 routines are called. The binding (vendor.cpp) and
// the test double that stands in for the library include this header, so the
// two cannot drift apart.
//
// The library is Fortran. Its routines therefore follow the usual Fortran
// convention for C callers:
//  - every argument is passed by reference (integers as 32-bit INTEGER, reals
//    as REAL*8), also the input counts;
//  - every CHARACTER argument is a pointer to its first character, and its
//    length travels as a hidden integer passed BY VALUE, appended after all
//    the visible arguments, in the order of the texts. For an array of texts
//    the hidden length is the width of one element;
//  - texts are blank-padded, never zero-terminated: the callee sees exactly
//    the hidden length's characters.
// This trailing placement is what Intel Fortran (the vendor's compiler) and
// gfortran do by default on every platform. Compaq Visual Fortran and Intel's
// /iface:cvf put each length right after its text instead; a library built
// that way cannot be called through this header.

#include <cstddef>
#include <cstdint>

// Calling convention of the routines. x64 Windows and every 64-bit Unix have a
// single C calling convention, so there is nothing to choose there. 32-bit
// Windows Fortran libraries of the vendor's era were built with __stdcall
// (callee pops the arguments); a mismatch corrupts the stack on the first call.
// Define TESSALINE_TK_CALL on the compiler's command line to override.
#ifndef TESSALINE_TK_CALL
#if defined(_WIN32) && !defined(_WIN64)
#define TESSALINE_TK_CALL __stdcall
#else
#define TESSALINE_TK_CALL
#endif
#endif

namespace toolkit::abi {

using fint = std::int32_t; // Fortran default INTEGER
using freal = double;      // REAL*8

// Type of the hidden text lengths. Intel Fortran on Intel 64 and gfortran from
// version 8 on pass them as 8-byte integers (size_t); 32-bit compilers, and
// gfortran before version 8, pass a 32-bit int. On x64 the width matters even
// though integers travel in 64-bit slots: lengths beyond the register
// arguments go on the stack, where a callee reading 8 bytes of a 4-byte store
// sees garbage in the upper half. Define TESSALINE_TK_INT_LENGTHS to force int.
#if defined(TESSALINE_TK_INT_LENGTHS) || (defined(_WIN32) && !defined(_WIN64))
using hidden_len = std::int32_t;
#else
using hidden_len = std::size_t;
#endif

using len = hidden_len;

// One pointer type per routine, arguments in the library's order; the hidden
// lengths follow the visible arguments.
using TKOPEN_fn = void(TESSALINE_TK_CALL*)(const fint* unit, const char* path, const char* access,
                                           const char* form, const fint* recl,
                                           const char* file_status, const char* action,
                                           fint* status, len path_len, len access_len, len form_len,
                                           len file_status_len, len action_len);
using TKINIT_fn = void(TESSALINE_TK_CALL*)(const char* unit_set, const fint* aux_unit,
                                           const fint* sim_unit, const fint* prop_unit,
                                           const char* propnu_path, const fint* units_unit,
                                           const char* units_path, const freal* missing,
                                           fint* status, len unit_set_len, len propnu_len,
                                           len units_len);
using TKINFO_fn = void(TESSALINE_TK_CALL*)(char* text1, char* runid, char* date, char* text4,
                                           fint* a, fint* b, fint* nblocks, fint* nstreams, fint* c,
                                           fint* d, len text1_len, len runid_len, len date_len,
                                           len text4_len);
using TKBIDS_fn = void(TESSALINE_TK_CALL*)(const fint* nblocks, char* ids, char* types,
                                           fint* status, len ids_len, len types_len);
using TKCNTN_fn = void(TESSALINE_TK_CALL*)(const char* block, fint* ninlets, fint* noutlets,
                                           fint* status, len block_len);
using TKCNCT_fn = void(TESSALINE_TK_CALL*)(const char* block, const fint* ninlets,
                                           const fint* noutlets, char* in_ids, char* in_types,
                                           char* out_ids, char* out_types, fint* status,
                                           len block_len, len in_ids_len, len in_types_len,
                                           len out_ids_len, len out_types_len);
using TKPORT_fn = void(TESSALINE_TK_CALL*)(const char* block, const fint* ninlets,
                                           const fint* noutlets, char* in_ports, fint* in_stages,
                                           fint* in_infos, char* out_ports, fint* out_stages,
                                           fint* out_infos, fint* status, len block_len,
                                           len in_ports_len, len out_ports_len);
using TKNICS_fn = void(TESSALINE_TK_CALL*)(const char* block, fint* npumparounds, len block_len);
using TKPROF_fn = void(TESSALINE_TK_CALL*)(const char* block, const fint* column, fint* nstages,
                                           fint* ncomponents, fint* nprops, len block_len);
using TKPROP_fn = void(TESSALINE_TK_CALL*)(const char* block, const fint* column,
                                           const fint* nprops, fint* codes, char* names,
                                           fint* status, len block_len, len names_len);
using TKPRO1_fn = void(TESSALINE_TK_CALL*)(const char* block, const char* property,
                                           const fint* column, const fint* nstages, freal* values,
                                           char* text12, char* text16, fint* status, len block_len,
                                           len property_len, len text12_len, len text16_len);
using TKPRO2_fn = void(TESSALINE_TK_CALL*)(const char* block, const char* property,
                                           const fint* column, const fint* ncomponents,
                                           char* comp_ids, const fint* nstages, freal* values,
                                           char* text12, char* text16, fint* status, len block_len,
                                           len property_len, len comp_ids_len, len text12_len,
                                           len text16_len);
using TKNCOL_fn = void(TESSALINE_TK_CALL*)(const char* block, fint* ncolumns, len block_len);
using TKTREP_fn = void(TESSALINE_TK_CALL*)(const char* block, const fint* column, fint* npoints,
                                           fint* nsets, len block_len);
using TKNTPR_fn = void(TESSALINE_TK_CALL*)(const char* block, const fint* column, const fint* set,
                                           const fint* npoints, fint* stages, char* property,
                                           char* qual8, char* phase, char* component, char* qual4,
                                           char* basis, freal* values, char* text12, char* text16,
                                           fint* status, len block_len, len property_len,
                                           len qual8_len, len phase_len, len component_len,
                                           len qual4_len, len basis_len, len text12_len,
                                           len text16_len);
using TKTPRP_fn = void(TESSALINE_TK_CALL*)(
    const char* block, const fint* column, const fint* npoints, const fint* stages,
    const char* property, const char* qual8, const char* phase, const char* component,
    const char* qual4, const char* basis, freal* values, char* text12, char* text16, fint* status,
    len block_len, len property_len, len qual8_len, len phase_len, len component_len, len qual4_len,
    len basis_len, len text12_len, len text16_len);
using TKNSPR_fn = void(TESSALINE_TK_CALL*)(const char* stream, fint* nentries, fint* status,
                                           len stream_len);
using TKSPRP_fn = void(TESSALINE_TK_CALL*)(const char* stream, const fint* nentries,
                                           char* properties, char* qual8, char* phases,
                                           char* components, char* qual4, char* bases,
                                           freal* values, char* text12, char* text16, fint* status,
                                           len stream_len, len properties_len, len qual8_len,
                                           len phases_len, len components_len, len qual4_len,
                                           len bases_len, len text12_len, len text16_len);
using TKCLOS_fn = void(TESSALINE_TK_CALL*)(const fint* sim_unit, const fint* aux_unit,
                                           const fint* prop_unit, const fint* units_unit);

/// Number of arguments, hidden lengths included, of a routine pointer type. On
/// 32-bit Windows every argument takes 4 bytes of stack, which gives the @N
/// suffix of decorated __stdcall export names.
template <class F> struct arg_count;
template <class R, class... A> struct arg_count<R(TESSALINE_TK_CALL*)(A...)> {
    static constexpr std::size_t value = sizeof...(A);
};

} // namespace toolkit::abi
