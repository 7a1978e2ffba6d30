#include "archive.h"

#include <algorithm>
#include <vector>

namespace dwsim::detail {
namespace {

bool ends_with_xml(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string tail(name.substr(name.size() - 4));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(c | 0x20); });
    return tail == ".xml";
}

/// Whether `bytes`, which are no zip archive, can be XML text.
bool may_be_xml(std::string_view bytes)
{
    std::string_view head = bytes.substr(0, 64);
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    const auto first = head.find_first_not_of(" \t\r\n");
    // UTF-16 (a byte order mark, or '<' beside a zero byte) is XML too: the XML reader
    // converts it.
    const bool utf16 = head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") ||
                       head.starts_with(std::string_view("<\0", 2)) ||
                       head.starts_with(std::string_view("\0<", 2));
    return utf16 || (first != std::string_view::npos && head[first] == '<');
}

/// Why the archive's directory cannot be listed, as a flowsheet's reader tells it.
std::string listing_fault(ziparchive::Fault fault)
{
    switch (fault) {
    case ziparchive::Fault::NoDirectory:
        return "the file is damaged or incomplete (the zip archive has no readable central "
               "directory); save it again from DWSIM";
    case ziparchive::Fault::TooManyMembers:
        return "the zip archive holds more than " + std::to_string(ziparchive::kMaxMembers) +
               " members";
    case ziparchive::Fault::BadHeader:
        return "the zip archive is damaged: a member's header cannot be read";
    default:
        return "the zip archive is damaged: its directory cannot be walked";
    }
}

/// Why the archive's XML member cannot be read.
std::string member_fault(ziparchive::Fault fault, const ziparchive::Member& member)
{
    switch (fault) {
    case ziparchive::Fault::TooLarge:
        return "the archive's XML member states " + std::to_string(member.size) +
               " bytes, more than the limit of 512 MB";
    case ziparchive::Fault::Expands:
        return "the archive's XML member expands more than " +
               std::to_string(ziparchive::kMaxRatio) + " times (a decompression bomb?)";
    case ziparchive::Fault::CannotOpen:
        return "the zip archive is damaged: its XML member cannot be opened";
    case ziparchive::Fault::DoesNotInflate:
        return "the zip archive is damaged: its XML member does not inflate";
    case ziparchive::Fault::Longer:
        return "the archive's XML member is longer than its stated size";
    case ziparchive::Fault::Shorter:
        return "the archive's XML member is shorter than its stated size";
    default:
        return "the zip archive is damaged: its XML member fails its checksum (or its stated "
               "size is wrong)";
    }
}

} // namespace

bool extract_xml(std::string_view bytes, std::string& xml, std::string& why)
{
    if (!is_zip(bytes)) {
        if (!may_be_xml(bytes)) {
            why = "not a DWSIM flowsheet: neither a zip archive nor XML";
            return false;
        }
        if (bytes.size() > max_xml_bytes) {
            why = "the XML text is larger than 512 MB";
            return false;
        }
        xml.assign(bytes);
        return true;
    }
    ziparchive::Archive zip(bytes);
    std::vector<ziparchive::Member> members;
    if (const ziparchive::Fault fault = zip.list(members); fault != ziparchive::Fault::None) {
        why = listing_fault(fault);
        return false;
    }
    const auto found = std::count_if(members.begin(), members.end(),
                                     [](const auto& m) { return ends_with_xml(m.name); });
    if (found != 1) {
        why = found == 0
                  ? "the zip archive holds no XML member"
                  : "the zip archive holds " + std::to_string(found) + " XML members, not one";
        return false;
    }
    const auto member = std::find_if(members.begin(), members.end(),
                                     [](const auto& m) { return ends_with_xml(m.name); });
    if (const ziparchive::Fault fault = zip.read(*member, xml); fault != ziparchive::Fault::None) {
        why = member_fault(fault, *member);
        return false;
    }
    return true;
}

} // namespace dwsim::detail
