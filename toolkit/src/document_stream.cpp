#include "document_stream.h"

#include "json_number.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace toolkit::detail {
namespace {

// JSON text read front to back, straight into the model. It accepts exactly
// what the parse tree's parser accepts with the flags parse_document_tree uses
// (NaN and Infinity aside, which no member takes), numbers read the same way
// by both (json_number.h); the two kinds of number where that parser's own
// grammar is stricter than JSON's (an exponent past 308, a literal longer
// than any writer's) it leaves to the parse tree.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    /// Whether reading stopped at a number left to the parse tree.
    bool unsure() const { return unsure_; }

    /// Whether the next character after white space is `c`; takes it if so.
    bool take(char c)
    {
        skip();
        if (p_ == end_ || *p_ != c)
            return false;
        ++p_;
        return true;
    }
    bool at_end()
    {
        skip();
        return p_ == end_;
    }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }

    /// A string value. The view lasts until the next string is read.
    bool string(std::string_view& out);
    bool number(JsonNumber& out);

    /// An object: `member(key)` reads the value of each member in turn. The
    /// key's view lasts only until that value is read.
    template <class Member> bool object(Member&& member)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            std::string_view key;
            if (!string(key) || !take(':') || !member(key))
                return false;
        } while (take(','));
        return take('}');
    }
    /// An array: `element()` reads each element in turn.
    template <class Element> bool array(Element&& element)
    {
        if (!take('['))
            return false;
        if (take(']'))
            return true;
        do {
            if (!element())
                return false;
        } while (take(','));
        return take(']');
    }

  private:
    const char* p_;
    const char* end_;
    std::string unescaped_; // a string with escapes, decoded
    bool unsure_ = false;

    void skip()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    bool escape();
    bool utf8_sequence();
    bool hex4(unsigned& code);
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool Cursor::string(std::string_view& out)
{
    skip();
    if (p_ == end_ || *p_ != '"')
        return false;
    const char* const begin = ++p_;
    // Most texts are plain ASCII without escapes: a view into the text.
    while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            out = {begin, static_cast<std::size_t>(p_ - begin)};
            ++p_;
            return true;
        }
        if (c == '\\' || c < 0x20 || c >= 0x80)
            break;
        ++p_;
    }
    unescaped_.assign(begin, p_);
    while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            out = unescaped_;
            return true;
        }
        if (c < 0x20)
            return false;
        if (c == '\\') {
            if (!escape())
                return false;
        } else if (c >= 0x80) {
            if (!utf8_sequence())
                return false;
        } else {
            unescaped_ += static_cast<char>(c);
            ++p_;
        }
    }
    return false;
}

bool Cursor::hex4(unsigned& code)
{
    if (end_ - p_ < 4)
        return false;
    code = 0;
    for (int k = 0; k < 4; ++k, ++p_) {
        const char c = *p_;
        code <<= 4;
        if (is_digit(c))
            code |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            code |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            code |= static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

bool Cursor::escape()
{
    ++p_; // the backslash
    if (p_ == end_)
        return false;
    const char c = *p_++;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        unescaped_ += c;
        return true;
    case 'b':
        unescaped_ += '\b';
        return true;
    case 'f':
        unescaped_ += '\f';
        return true;
    case 'n':
        unescaped_ += '\n';
        return true;
    case 'r':
        unescaped_ += '\r';
        return true;
    case 't':
        unescaped_ += '\t';
        return true;
    case 'u':
        break;
    default:
        return false;
    }
    unsigned code = 0;
    if (!hex4(code))
        return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
        // A high surrogate only with its low half; a low half alone is
        // taken as it stands, as the parse tree's parser takes it.
        unsigned low = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
            return false;
        p_ += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code < 0x80) {
        unescaped_ += static_cast<char>(code);
    } else if (code < 0x800) {
        unescaped_ += static_cast<char>(0xC0 | (code >> 6));
        unescaped_ += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        unescaped_ += static_cast<char>(0xE0 | (code >> 12));
        unescaped_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        unescaped_ += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        unescaped_ += static_cast<char>(0xF0 | (code >> 18));
        unescaped_ += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        unescaped_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        unescaped_ += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
}

bool Cursor::utf8_sequence()
{
    // Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past
    // U+10FFFF.
    const auto lead = static_cast<unsigned char>(*p_);
    int tail = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        tail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        tail = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        tail = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    if (end_ - p_ <= tail)
        return false;
    for (int k = 1; k <= tail; ++k) {
        const auto c = static_cast<unsigned char>(p_[k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return false;
    }
    unescaped_.append(p_, static_cast<std::size_t>(tail + 1));
    p_ += tail + 1;
    return true;
}

bool Cursor::number(JsonNumber& out)
{
    skip();
    const char* const begin = p_;
    const char* q = p_;
    if (q != end_ && *q == '-')
        ++q;
    // NaN and Infinity are refused wherever a number goes, so they end here.
    if (q == end_ || !is_digit(*q))
        return false;
    if (*q == '0')
        ++q;
    else
        while (q != end_ && is_digit(*q))
            ++q;
    if (q != end_ && *q == '.') {
        ++q;
        if (q == end_ || !is_digit(*q))
            return false;
        while (q != end_ && is_digit(*q))
            ++q;
    }
    if (q != end_ && (*q == 'e' || *q == 'E')) {
        ++q;
        bool negative_exponent = false;
        if (q != end_ && (*q == '+' || *q == '-'))
            negative_exponent = *q++ == '-';
        const char* const digits = q;
        while (q != end_ && is_digit(*q))
            ++q;
        if (q == digits)
            return false;
        // Past 308 the parse tree's parser refuses some numbers that are in
        // range; it decides those.
        if (!negative_exponent) {
            int exponent = 0;
            for (const char* d = digits; d != q && exponent <= 308; ++d)
                exponent = exponent * 10 + (*d - '0');
            if (exponent > 308) {
                unsure_ = true;
                return false;
            }
        }
    }
    // So does it with the digits of a number longer than any writer's.
    if (q - begin > 64) {
        unsure_ = true;
        return false;
    }
    p_ = q;
    return read_number({begin, static_cast<std::size_t>(q - begin)}, out);
}

template <std::size_t W> void blank(Text<W>& t)
{
    t.chars.fill(' ');
}

bool has_control(std::string_view s)
{
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The members an object may have by name, and which of them it must have.
struct Shape {
    std::array<std::string_view, 9> names;
    unsigned required; // a bit per member, by its place in names

    int index(std::string_view key) const
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && names[i] == key)
                return static_cast<int>(i);
        return -1;
    }
};

constexpr Shape kRoot{
    {"summary_format", "run_id", "date", "title", "description", "streams", "blocks"}, 0b1100111};
constexpr Shape kStream{{"id", "type", "properties"}, 0b111};
constexpr Shape kProperty{
    {"name", "phase", "basis", "component", "qualifier", "qualifier4", "value", "desc", "units"},
    0b001000001};
constexpr Shape kBlock{{"id", "type", "inlets", "outlets", "pumparounds", "column", "name"},
                       0b0001111};
constexpr Shape kPort{{"stream", "port", "stage", "info"}, 0b0001};
constexpr Shape kColumn{
    {"stages", "components", "property_catalogue", "profiles", "compositions", "tray_report"},
    0b000001};
constexpr Shape kEntry{{"code", "name"}, 0b11};
constexpr Shape kProfile{{"desc", "units", "values"}, 0b100};
constexpr Shape kTrayReport{{"stages", "sets"}, 0b11};
constexpr Shape kTraySet{
    {"name", "qualifier", "phase", "component", "qualifier4", "basis", "desc", "units", "values"},
    0b100000001};

// A port's stream, named before the streams may all be known.
struct PortRef {
    std::size_t block;
    bool outlet;
    std::size_t port;
    std::string stream;
};

class Reader {
  public:
    explicit Reader(std::string_view json) : in_(json) {}

    bool document(Document& doc);
    bool unsure() const { return in_.unsure(); }

  private:
    Cursor in_;
    std::vector<PortRef> port_refs_;
    std::optional<LabelTable> labels_;
    const Stream* before_ = nullptr; // the stream read before
    // Of each composition of the column being read: its rows, and the one
    // length they all have.
    struct Rows {
        std::size_t count = 0;
        std::size_t length = 0;
    };
    std::vector<Rows> rows_;

    // Each member of the object by name through read(member's place in the
    // shape); false for an unknown, repeated or missing member.
    template <class Read> bool members(const Shape& shape, Read&& read)
    {
        unsigned seen = 0;
        const bool read_all = in_.object([&](std::string_view key) {
            const int i = shape.index(key);
            if (i < 0 || (seen & (1u << i)))
                return false;
            seen |= 1u << i;
            return read(i);
        });
        return read_all && (seen & shape.required) == shape.required;
    }

    template <std::size_t W> bool text(Text<W>& out)
    {
        std::string_view s;
        if (!in_.string(s) || s.size() > W || has_control(s))
            return false;
        blank(out);
        if (!s.empty())
            std::memcpy(out.chars.data(), s.data(), s.size());
        return true;
    }
    template <std::size_t W> bool identifier(Text<W>& out)
    {
        return text(out) && !out.trimmed().empty();
    }
    bool integer(simdata::i32& out)
    {
        JsonNumber n;
        if (!in_.number(n) || !n.is_i32())
            return false;
        out = static_cast<simdata::i32>(n.kind == JsonNumber::Kind::Int ? n.negative : n.positive);
        return true;
    }
    bool count(simdata::i32& out) { return integer(out) && out >= 0; }
    bool number(double& out)
    {
        JsonNumber n;
        if (!in_.number(n))
            return false;
        out = n.value;
        return true;
    }
    bool numbers(std::vector<double>& out)
    {
        return in_.array([&] { return number(out.emplace_back()); });
    }
    // Room for `n` more values, but never more than the rest of the text can
    // hold: a count in the document is no promise.
    void reserve(std::vector<double>& v, std::size_t n)
    {
        v.reserve(v.size() + std::min(n, in_.remaining() / 2));
    }

    bool stream(Stream& s);
    bool property(StreamProperty& p, std::uint32_t hint);
    bool block(Document& doc, Block& b);
    bool port(Document& doc, bool outlet, std::vector<Port>& ports);
    bool column(Column& c);
    bool profiles(Column& c, bool composition);
    bool tray_report(Column& c);
    bool finish(Document& doc);
};

bool Reader::document(Document& doc)
{
    bool format_ok = false;
    const bool read = members(kRoot, [&](int m) {
        switch (m) {
        case 0: {
            JsonNumber n;
            format_ok = in_.number(n) && n.is_i32() && n.positive == 1;
            return format_ok;
        }
        case 1:
            return text(doc.run_id);
        case 2:
            return text(doc.date);
        case 3:
            return text(doc.title);
        case 4:
            return text(doc.description);
        case 5:
            labels_.emplace(doc.labels);
            return in_.array([&] {
                // Streams are not moved while read: the one before is
                // looked at, and their number is not known in advance.
                Stream& s = doc.streams.emplace_back();
                before_ = doc.streams.size() > 1 ? &doc.streams[doc.streams.size() - 2] : nullptr;
                return stream(s);
            });
        default:
            return in_.array([&] { return block(doc, doc.blocks.emplace_back()); });
        }
    });
    return read && format_ok && in_.at_end() && finish(doc);
}

bool Reader::stream(Stream& s)
{
    blank(s.id);
    blank(s.type);
    return members(kStream, [&](int m) {
        switch (m) {
        case 0:
            return identifier(s.id);
        case 1:
            return text(s.type);
        default: {
            // Streams mostly carry the same list of properties as the one
            // before, in the same order.
            const std::size_t likely = before_ ? before_->properties.size() : 0;
            s.properties.reserve(std::min(likely, in_.remaining() / 16));
            return in_.array([&] {
                const std::size_t i = s.properties.size();
                const std::uint32_t hint = i < likely ? before_->properties[i].label
                                                      : std::numeric_limits<std::uint32_t>::max();
                return property(s.properties.emplace_back(), hint);
            });
        }
        }
    });
}

bool Reader::property(StreamProperty& p, std::uint32_t hint)
{
    PropertyLabel l;
    blank(l.name);
    blank(l.qualifier);
    blank(l.phase);
    blank(l.component);
    blank(l.qualifier4);
    blank(l.basis);
    blank(l.desc);
    blank(l.units);
    p.value = 0;
    const bool read = members(kProperty, [&](int m) {
        switch (m) {
        case 0:
            return text(l.name);
        case 1:
            return text(l.phase);
        case 2:
            return text(l.basis);
        case 3:
            return text(l.component);
        case 4:
            return text(l.qualifier);
        case 5:
            return text(l.qualifier4);
        case 6:
            return number(p.value);
        case 7:
            return text(l.desc);
        default:
            return text(l.units);
        }
    });
    if (read)
        p.label = labels_->index(l, hint);
    return read;
}

bool Reader::block(Document& doc, Block& b)
{
    blank(b.id);
    blank(b.type);
    return members(kBlock, [&](int m) {
        switch (m) {
        case 0:
            return identifier(b.id);
        case 1:
            return text(b.type);
        case 2:
        case 3: {
            const bool outlet = m == 3;
            auto& ports = outlet ? b.outlets : b.inlets;
            return in_.array([&] { return port(doc, outlet, ports); });
        }
        case 4:
            return count(b.pumparounds);
        case 5:
            return column(b.column.emplace());
        default: {
            std::string_view s;
            if (!in_.string(s) || s.size() > 200 || has_control(s))
                return false;
            b.name.assign(s);
            return true;
        }
        }
    });
}

bool Reader::port(Document& doc, bool outlet, std::vector<Port>& ports)
{
    Port& p = ports.emplace_back();
    p.stream = 0;
    blank(p.label);
    p.stage = 0;
    p.info = 0;
    return members(kPort, [&](int m) {
        switch (m) {
        case 0: {
            std::string_view s;
            if (!in_.string(s))
                return false;
            port_refs_.push_back(
                {doc.blocks.size() - 1, outlet, ports.size() - 1, std::string(trim_blanks(s))});
            return true;
        }
        case 1:
            return text(p.label);
        case 2:
            return integer(p.stage);
        default:
            return integer(p.info);
        }
    });
}

bool Reader::column(Column& c)
{
    rows_.clear();
    const bool read = members(kColumn, [&](int m) {
        switch (m) {
        case 0:
            return count(c.stages);
        case 1:
            return in_.array([&] { return identifier(c.components.emplace_back()); });
        case 2:
            return in_.array([&] {
                CatalogueEntry& e = c.catalogue.emplace_back();
                e.code = 0;
                blank(e.name);
                return members(kEntry,
                               [&](int k) { return k == 0 ? integer(e.code) : text(e.name); });
            });
        case 3:
            return profiles(c, false);
        case 4:
            return profiles(c, true);
        default:
            return tray_report(c);
        }
    });
    if (!read)
        return false;
    // What can only be checked once the whole column is known: the members
    // may come in any order.
    const auto stages = static_cast<std::size_t>(c.stages);
    std::unordered_set<std::string_view> seen;
    for (const Text<8>& id : c.components)
        if (!seen.insert(id.trimmed()).second)
            return false;
    for (const Profile& p : c.profiles)
        if (p.values.size() != stages)
            return false;
    for (const Rows& r : rows_)
        if (r.count != stages || (r.count > 0 && r.length != c.components.size()))
            return false;
    return std::all_of(c.tray_sets.begin(), c.tray_sets.end(),
                       [&](const TraySet& s) { return s.values.size() == c.tray_stages.size(); });
}

bool Reader::profiles(Column& c, bool composition)
{
    auto& list = composition ? c.compositions : c.profiles;
    std::unordered_set<std::string> ids;
    return in_.object([&](std::string_view key) {
        Profile& p = list.emplace_back();
        blank(p.desc);
        blank(p.units);
        // The key is the identifier a request names.
        if (key.size() > p.id.chars.size() || has_control(key))
            return false;
        blank(p.id);
        if (!key.empty())
            std::memcpy(p.id.chars.data(), key.data(), key.size());
        if (p.id.trimmed().empty() || !ids.emplace(p.id.trimmed()).second)
            return false;
        return members(kProfile, [&](int m) {
            switch (m) {
            case 0:
                return text(p.desc);
            case 1:
                return text(p.units);
            default:
                break;
            }
            if (!composition) {
                reserve(p.values, static_cast<std::size_t>(c.stages));
                return numbers(p.values);
            }
            // Rows of one length; column() compares their count with the
            // stages and their length with the components, which may come
            // later in the text.
            reserve(p.values, static_cast<std::size_t>(c.stages) * c.components.size());
            Rows& rows = rows_.emplace_back();
            return in_.array([&] {
                const std::size_t before = p.values.size();
                if (!numbers(p.values))
                    return false;
                const std::size_t length = p.values.size() - before;
                if (rows.count++ == 0)
                    rows.length = length;
                return length == rows.length;
            });
        });
    });
}

bool Reader::tray_report(Column& c)
{
    return members(kTrayReport, [&](int m) {
        if (m == 0)
            return in_.array([&] { return integer(c.tray_stages.emplace_back()); });
        return in_.array([&] {
            TraySet& t = c.tray_sets.emplace_back();
            blank(t.name);
            blank(t.qualifier);
            blank(t.phase);
            blank(t.component);
            blank(t.qualifier4);
            blank(t.basis);
            blank(t.desc);
            blank(t.units);
            return members(kTraySet, [&](int k) {
                switch (k) {
                case 0:
                    return text(t.name);
                case 1:
                    return text(t.qualifier);
                case 2:
                    return text(t.phase);
                case 3:
                    return text(t.component);
                case 4:
                    return text(t.qualifier4);
                case 5:
                    return text(t.basis);
                case 6:
                    return text(t.desc);
                case 7:
                    return text(t.units);
                default:
                    return numbers(t.values);
                }
            });
        });
    });
}

bool Reader::finish(Document& doc)
{
    std::unordered_map<std::string_view, std::size_t> streams;
    streams.reserve(doc.streams.size());
    for (std::size_t i = 0; i < doc.streams.size(); ++i)
        if (!streams.emplace(doc.streams[i].id.trimmed(), i).second)
            return false;
    std::unordered_set<std::string_view> blocks;
    for (const Block& b : doc.blocks)
        if (!blocks.insert(b.id.trimmed()).second)
            return false;
    for (const PortRef& r : port_refs_) {
        const auto it = streams.find(r.stream);
        if (it == streams.end())
            return false;
        Block& b = doc.blocks[r.block];
        (r.outlet ? b.outlets : b.inlets)[r.port].stream = it->second;
    }
    return true;
}

} // namespace

Streamed stream_document(std::string_view json, Document& doc)
{
    doc = Document{};
    blank(doc.title);
    blank(doc.description);
    blank(doc.run_id);
    blank(doc.date);
    Reader reader(json);
    if (reader.document(doc))
        return Streamed::Read;
    return reader.unsure() ? Streamed::LeftToTree : Streamed::Refused;
}

} // namespace toolkit::detail
