#pragma once
// Where the built-in toolkit's own data files (RCUNITS.DAT, RCPROPNU.DAT) are
// looked for, so that a fresh installation converts without asking.

#include <string>
#include <vector>

namespace toolkit {

/// Candidate directories for the built-in data files, most specific first:
/// ../share/tessaline beside the running program, the program's own
/// directory, the build tree's share/tessaline, and the installation's
/// share/tessaline. UTF-8 texts; directories that do not exist are included.
std::vector<std::string> builtin_data_dirs();

/// The first of builtin_data_dirs() that holds both data files, or "" when
/// none does.
std::string find_builtin_data_dir();

} // namespace toolkit
