#pragma once
// Short identifiers for the summary document, made from the names users gave
// in DWSIM. Deterministic: the same names in the same order give the same
// identifiers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dwsim {

/// `name` (UTF-8) as upper-case ASCII: Latin-1 letters lose their accents
/// (e.g. "Estágio" -> "ESTAGIO"), every run of other characters becomes one
/// '-', and leading and trailing '-' go. Empty when nothing readable is left.
std::string ascii_upper(std::string_view name);

/// Identifiers of at most `width` characters, one per name, all different.
/// A name whose readable form fits is kept whole; the others are cut so that
/// a trailing number stays whole ("Column 12" -> "COLUMN12", never "COLUMN-1"),
/// and a cut never ends inside a run of digits. Names that still collide, and
/// names with nothing readable, get `fallback` or their cut form followed by
/// "_" and the first free number. Names that fit whole are served first.
std::vector<std::string> short_ids(const std::vector<std::string>& names, std::size_t width,
                                   std::string_view fallback);

/// Component identifiers of at most 8 characters: the readable form of each
/// compound name; where two cut forms collide, all of that group drop their
/// '-' before the cut; a name with nothing readable (another script) takes
/// its formula, then its CAS number. Unique as short_ids() makes them.
std::vector<std::string> component_ids(const std::vector<std::string>& names,
                                       const std::vector<std::string>& formulas,
                                       const std::vector<std::string>& cas_numbers);

} // namespace dwsim
