// Telling flowsheets and ChemSep column files from other files by their first bytes: a zip
// archive, or XML whose first element is the flowsheet's root (UTF-8 or UTF-16, with or
// without a byte-order mark), or a text whose first line is [ChemSep] (8-bit or UTF-16).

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

bool is_utf16_sep_text(std::string_view bytes)
{
    // The first characters as ASCII ('?' for any other), enough for the first line.
    bytes = bytes.substr(0, 512);
    bool little = bytes.size() >= 2 && bytes[1] == '\0' && bytes[0] != '\0';
    std::size_t i = 0;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        little = bytes[0] == '\xFF';
        i = 2;
    } else if (bytes.size() < 2 || (bytes[0] != '\0' && bytes[1] != '\0')) {
        return false;
    }
    std::string ascii;
    for (; i + 1 < bytes.size(); i += 2) {
        const unsigned char lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const unsigned char hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        ascii += hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '?';
    }
    return is_sep_text(ascii);
}

std::string utf8_from_utf16(std::string_view bytes)
{
    bool little = bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0';
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        little = bytes[0] == '\xFF';
        bytes.remove_prefix(2);
    }
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool is_flowsheet(std::string_view bytes)
{
    if (!is_zip(bytes))
        return names_flowsheet_root(bytes.substr(0, 8192));
    std::string xml, why;
    return extract_xml(bytes, xml, why) &&
           names_flowsheet_root(std::string_view(xml).substr(0, 8192));
}

namespace {

/// The first 4 KiB of the file at `path`, or fewer when it is shorter; empty when it
/// cannot be read.
std::string head_of(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

} // namespace

bool is_flowsheet_file(const std::filesystem::path& path)
{
    const std::string head = head_of(path);
    // Any zip archive that reaches this reader: a damaged one is best refused
    // with the archive's own reason.
    return is_zip(head) || names_flowsheet_root(head);
}

bool is_sep_file(const std::filesystem::path& path)
{
    const std::string head = head_of(path);
    return is_sep_text(head) || is_utf16_sep_text(head);
}

} // namespace dwsim
