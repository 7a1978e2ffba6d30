#pragma once
// Number formatting for the column data file. Each routine appends exactly what
// C's printf prints in the C locale for the named conversion, without going
// through printf: the file holds tens of thousands of numbers, and printf's
// locale handling and format parsing cost more than the digits themselves.

#include <string>

namespace colfile {

/// Appends `value` as printf("%<width>.<precision>g") would.
void append_g(std::string& out, double value, int width, int precision);

/// Appends `value` as printf("%<width>.<precision>f") would.
void append_f(std::string& out, double value, int width, int precision);

/// Appends `value` as printf("%<width>d") would ("%d" for width 0).
void append_d(std::string& out, int value, int width = 0);

/// The path every compiler has, taken for each number where the compiler
/// lacks a 128-bit integer (and by the routines above for zero, infinities,
/// NaN and extreme magnitudes): the same bytes, from std::to_chars alone.
namespace portable {

void append_g(std::string& out, double value, int width, int precision);
void append_f(std::string& out, double value, int width, int precision);

} // namespace portable

} // namespace colfile
