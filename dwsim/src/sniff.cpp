// Telling flowsheets and ChemSep column files from other files by their first bytes: a zip
// archive, or XML whose first element is the flowsheet's root (UTF-8 or UTF-16, with or
// without a byte-order mark), or a text whose first line is [ChemSep].

#include "dwsim/import.h"

#include "archive.h"
#include "flowsheet.h"

#include <fstream>

namespace dwsim {
namespace {

using namespace detail;

std::string_view without_bom(std::string_view s)
{
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    return s;
}

/// The name of the first element of an XML text, skipping the declaration,
/// comments, processing instructions and a DOCTYPE; "" when none is in `head`.
std::string_view first_element(std::string_view head)
{
    std::string_view s = without_bom(head);
    for (;;) {
        const auto lt = s.find('<');
        if (lt == std::string_view::npos || trim(s.substr(0, lt)).size() != 0)
            return {};
        s.remove_prefix(lt);
        if (s.starts_with("<?")) {
            const auto e = s.find("?>");
            if (e == std::string_view::npos)
                return {};
            s.remove_prefix(e + 2);
        } else if (s.starts_with("<!--")) {
            const auto e = s.find("-->");
            if (e == std::string_view::npos)
                return {};
            s.remove_prefix(e + 3);
        } else if (s.starts_with("<!DOCTYPE")) {
            // Passed over here so that the reader, which refuses it, says so.
            const auto gt = s.find('>'), open = s.find('[');
            const auto end = open < gt ? s.find("]>", open) : gt;
            if (end == std::string_view::npos)
                return {};
            s.remove_prefix(s[end] == ']' ? end + 2 : end + 1);
        } else if (s.starts_with("<!")) {
            return {};
        } else {
            s.remove_prefix(1);
            const auto e = s.find_first_of(" \t\r\n/>");
            return s.substr(0, e);
        }
    }
}

/// The ASCII characters of a UTF-16 text's start (either byte order, with or without a byte
/// order mark), enough to find its first element; "" when `head` does not look like UTF-16.
/// DWSIM writes UTF-8, but a flowsheet saved again by another tool may be UTF-16, which the XML
/// reader takes as it is.
std::string utf16_head(std::string_view head)
{
    bool little = false;
    if (head.starts_with("\xFF\xFE"))
        little = true;
    else if (head.starts_with("\xFE\xFF"))
        little = false;
    else if (head.size() >= 2 && head[0] == '<' && head[1] == '\0')
        little = true;
    else if (head.size() >= 2 && head[0] == '\0' && head[1] == '<')
        little = false;
    else
        return {};
    std::string ascii;
    for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
        const unsigned char lo = static_cast<unsigned char>(head[little ? i : i + 1]);
        const unsigned char hi = static_cast<unsigned char>(head[little ? i + 1 : i]);
        if (hi == 0 && lo < 0x80)
            ascii += static_cast<char>(lo);
        else if (!(i == 0 && (lo == 0xFF || lo == 0xFE)))
            ascii += '?';
    }
    return ascii;
}

bool names_flowsheet_root(std::string_view head)
{
    if (first_element(head) == root_name)
        return true;
    const std::string ascii = utf16_head(head);
    return !ascii.empty() && first_element(ascii) == root_name;
}

} // namespace

bool is_sep_text(std::string_view bytes)
{
    std::string_view s = without_bom(bytes.substr(0, 4096));
    const auto first = s.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && s.substr(first).starts_with("[ChemSep]");
}

bool is_flowsheet(std::string_view bytes)
{
    if (!is_zip(bytes))
        return names_flowsheet_root(bytes.substr(0, 8192));
    std::string xml, why;
    return extract_xml(bytes, xml, why) &&
           names_flowsheet_root(std::string_view(xml).substr(0, 8192));
}

bool is_flowsheet_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // Any zip archive: no other reader takes archives, and a damaged one is
    // best refused with the archive's own reason.
    return is_zip(head) || names_flowsheet_root(head) || is_sep_text(head);
}

} // namespace dwsim
