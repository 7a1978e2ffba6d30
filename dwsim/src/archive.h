#pragma once
// The XML text of a DWSIM flowsheet: a zip archive (.dwxmz) holding one XML
// member, or the XML itself (.dwxml).

#include "ziparchive/ziparchive.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace dwsim::detail {

/// The largest XML text accepted, compressed or not.
inline constexpr std::size_t max_xml_bytes = ziparchive::kMaxMemberBytes;

using ziparchive::is_zip;

/// Puts the XML text held by `bytes` into `xml`: the member of a zip archive,
/// or `bytes` themselves when they are not an archive. False with `why` set
/// when the archive is damaged, holds no XML member or several, or its member
/// is larger than the limits allow.
bool extract_xml(std::string_view bytes, std::string& xml, std::string& why);

} // namespace dwsim::detail
