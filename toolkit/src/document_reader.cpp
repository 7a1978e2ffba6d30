// The reader of summary documents: simdjson finds the JSON's structure and
// reads its strings and numbers; this file walks the document's shape into
// the model. It refuses what is not JSON, values of the wrong kind, members
// that are unknown, given twice or missing, texts wider than their fields and
// references to streams that do not exist: what the model cannot hold.
// Whether the model then obeys the document's rules is check_document's to
// say. Each object's members are declared once, by name, in a table; the path
// of the value being read is carried down as the reader descends, and the
// first fault ends the reading with that path (or, for a fault of the JSON
// itself, the byte offset, line and column).

#include "summary_document.h"

#include "reason_text.h"
#include "utf8.h"

#include "simdata/paths.h"

#include <simdjson.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace toolkit::detail {
namespace {

namespace fs = std::filesystem;
namespace od = simdjson::ondemand;
using simdjson::error_code;

/// A fault that ends the reading; the reason is already worded.
struct Fault {};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

/// The text of a JSON string, `text` pointing past its opening quote, when it
/// holds no escape; nothing when it has one. The structure scan has seen every
/// string of the document closed, so its closing quote is there to find.
std::optional<std::string_view> unescaped(const char* text)
{
    std::size_t n = 0;
    while (text[n] != '"' && text[n] != '\\')
        ++n;
    if (text[n] == '\\')
        return std::nullopt;
    return std::string_view(text, n);
}

/// Whether `t` is a number by JSON's grammar.
bool is_number_literal(std::string_view t)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && is_digit(t[i]))
            ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

/// NaN, Inf or Infinity with an optional minus sign: what writers put for a
/// number that is not finite, which JSON has no place for.
bool is_non_finite_literal(std::string_view t)
{
    if (t.starts_with('-'))
        t.remove_prefix(1);
    return t == "NaN" || t == "Inf" || t == "Infinity";
}

/// The problem of a fault of the JSON, in words.
std::string_view problem(error_code e)
{
    switch (e) {
    case simdjson::EMPTY:
        return "The document is empty.";
    case simdjson::UTF8_ERROR:
        return "Invalid UTF-8 in the text.";
    case simdjson::UNESCAPED_CHARS:
        return "Unescaped control character in string.";
    case simdjson::UNCLOSED_STRING:
        return "Missing a closing quotation mark in string.";
    case simdjson::STRING_ERROR:
        return "Invalid escape in string.";
    case simdjson::NUMBER_ERROR:
        return "Invalid number.";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
        return "Invalid value.";
    case simdjson::TAPE_ERROR:
        return "Missing or misplaced comma, colon, bracket or brace.";
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
        return "The text ends before its objects and arrays are closed.";
    case simdjson::DEPTH_ERROR:
        return "The document nests too deeply.";
    default:
        return simdjson::error_message(e);
    }
}

/// Where simdjson's structural scan, which stops without a place, found the
/// fault `e`: the first byte that is not UTF-8, the first control character
/// within a string, or the opening quote of a string left open. The text's
/// size when none is found.
std::size_t scan_fault_offset(std::string_view text, error_code e)
{
    if (e == simdjson::UTF8_ERROR) {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = utf8_length(text, i);
            if (n == 0)
                return i;
            i += n;
        }
        return text.size();
    }
    std::size_t opened = text.size();
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!in_string) {
            if (c == '"') {
                in_string = true;
                opened = i;
            }
        } else if (c == '\\') {
            ++i;
        } else if (c == '"') {
            in_string = false;
        } else if (static_cast<unsigned char>(c) < 0x20 && e == simdjson::UNESCAPED_CHARS) {
            return i;
        }
    }
    return in_string ? opened : text.size();
}

template <std::size_t W> void blank(Text<W>& t)
{
    t.chars.fill(' ');
}

class Reader;

/// One member an object may have: its name, whether the object must have
/// it, and how its value is read into the object.
template <class T> struct Member {
    std::string_view name;
    bool required;
    void (*read)(Reader&, od::value&, T&, const JsonPath&);
};

template <class M> struct MemberOf;
template <class C, class V> struct MemberOf<V C::*> {
    using Class = C;
};
/// The class of which `F` is a pointer to member.
template <auto F> using ClassOf = typename MemberOf<decltype(F)>::Class;

// A port whose stream was named before the streams were read.
struct PortRef {
    std::size_t block;
    bool outlet;
    std::size_t port;
    std::string stream;
};

// A stream property as read: what it is, and its value.
struct PropertyRead {
    PropertyLabel label;
    double value = 0;
};

// The lengths of a composition's rows, kept while the column's components
// are not read yet: each row must hold a value per component.
struct UncheckedRows {
    std::size_t composition;
    std::vector<std::size_t> lengths;
};

class Reader {
  public:
    /// `text`: the whole input, as offsets count (a byte order mark included).
    Reader(std::string_view text, od::document& json, std::string& reason)
        : text_(text), json_(json), reason_(reason)
    {
    }

    void document(Document& doc);

    // The ways of reading a value that the member tables name.

    template <std::size_t W> void text(od::value& v, Text<W>& out, const JsonPath& at)
    {
        const std::string_view s = string(v, at);
        if (s.size() > W)
            fail(at, detail::quoted(s) + " has " + std::to_string(s.size()) +
                         " characters, at most " + std::to_string(W) + " allowed");
        blank(out);
        if (!s.empty())
            std::memcpy(out.chars.data(), s.data(), s.size());
    }
    std::string_view string(od::value& v, const JsonPath& at)
    {
        // A text without escapes is taken where it stands in the input; only
        // one with escapes is copied out by simdjson.
        if (const std::string_view t = v.raw_json_token(); t.starts_with('"'))
            if (const std::optional<std::string_view> plain = unescaped(t.data() + 1))
                return *plain;
        return of_kind(v.get_string(), v, at, "expected a text");
    }
    double number(od::value& v, const JsonPath& at)
    {
        double x = 0;
        if (const error_code e = v.get_double().get(x))
            number_fault(v, e, at, "expected a number");
        // simdjson 3.0.1 gets numbers of more than 19 digits wrong in its
        // on-demand reader (0.1234567890123456789012345 reads as 1.096e-07);
        // a token that long is read again, correctly rounded, by the C++
        // library. Every writer's shortest form is shorter.
        if (v.raw_json_token().size() > 19)
            return long_number(token(v));
        // An integer literal's zero has no sign, as a parse tree keeps it.
        if (x == 0 && std::signbit(x) && is_integer_zero(v))
            return 0.0;
        return x;
    }
    i32 integer(od::value& v, const JsonPath& at)
    {
        std::int64_t n = 0;
        if (const error_code e = v.get_int64().get(n)) {
            const std::string_view t = token(v);
            if (is_number_literal(t))
                fail(at, t.find_first_of(".eE") != std::string_view::npos ? "expected an integer"
                                                                          : "integer out of range");
            number_fault(v, e, at, "expected an integer");
        }
        if (n < std::numeric_limits<i32>::min() || n > std::numeric_limits<i32>::max())
            fail(at, "integer out of range");
        return static_cast<i32>(n);
    }

    /// What `result`, asked of `v`, holds; a value of another kind is refused as
    /// not what was `expected`, any other fault as a fault of the JSON.
    template <class T>
    T of_kind(simdjson::simdjson_result<T>&& result, od::value& v, const JsonPath& at,
              std::string_view expected)
    {
        T out{};
        if (const error_code e = std::move(result).get(out)) {
            if (e == simdjson::INCORRECT_TYPE)
                wrong_kind(v, at, expected);
            syntax(e);
        }
        return out;
    }
    /// `v` as an object; anything else is refused.
    od::object object_of(od::value& v, const JsonPath& at)
    {
        return of_kind(v.get_object(), v, at, "expected an object");
    }
    /// One member of an object as its iteration gives it, its unescaped name in `key`.
    od::field field_of(simdjson::simdjson_result<od::field> result, std::string_view& key)
    {
        od::field field;
        if (const error_code e = std::move(result).get(field))
            syntax(e);
        // A name is a JSON string the structure scan has seen closed; most
        // have no escapes and are compared where they stand.
        if (const std::optional<std::string_view> plain = unescaped(field.key().raw()))
            key = *plain;
        else if (const error_code e = field.unescaped_key().get(key))
            syntax(e);
        return field;
    }
    /// An object read member by member through `table`.
    template <class T, std::size_t N>
    void object(od::value& v, const std::array<Member<T>, N>& table, T& target, const JsonPath& at)
    {
        od::object o = object_of(v, at);
        members(o, table, target, at);
    }
    template <class T, std::size_t N>
    void members(od::object& o, const std::array<Member<T>, N>& table, T& target,
                 const JsonPath& at)
    {
        static_assert(N <= 32, "one bit per member");
        std::uint32_t seen = 0;
        for (auto result : o) {
            std::string_view key;
            od::field field = field_of(std::move(result), key);
            // The length and the first letter tell most names apart.
            std::size_t i = 0;
            while (i < N && !(table[i].name.size() == key.size() && table[i].name[0] == key[0] &&
                              table[i].name == key))
                ++i;
            if (i == N)
                fail(at.member(key), "unknown member");
            if (seen & (1u << i))
                fail(at.member(key), "member given twice");
            seen |= 1u << i;
            table[i].read(*this, field.value(), target, at.member(table[i].name));
        }
        for (std::size_t i = 0; i < N; ++i)
            if (table[i].required && !(seen & (1u << i)))
                fail(at, "missing member " + detail::quoted(table[i].name));
    }
    /// An array: `element(value, path)` reads each element. Returns how many there were.
    template <class Element> std::size_t array(od::value& v, const JsonPath& at, Element&& element)
    {
        od::array a = of_kind(v.get_array(), v, at, "expected an array");
        std::size_t n = 0;
        for (auto result : a) {
            od::value e;
            if (const error_code fault = std::move(result).get(e))
                syntax(fault);
            element(e, at.element(n));
            ++n;
        }
        return n;
    }
    /// An array of numbers appended to `out`. Returns how many there were.
    std::size_t numbers(od::value& v, std::vector<double>& out, const JsonPath& at)
    {
        return array(v, at, [&](od::value& e, const JsonPath& p) { out.push_back(number(e, p)); });
    }

    [[noreturn]] void fail(const JsonPath& at, std::string_view problem)
    {
        reason_ = at.reason(problem);
        throw Fault{};
    }
    /// A fault of the JSON itself, where simdjson stands.
    [[noreturn]] void syntax(error_code e, std::string_view what = {})
    {
        // An object or array left open is a fault at the text's end.
        const char* where = nullptr;
        std::size_t offset = text_.size();
        if (e != simdjson::INCOMPLETE_ARRAY_OR_OBJECT && !json_.current_location().get(where))
            offset = static_cast<std::size_t>(where - text_.data());
        syntax_at(offset, what.empty() ? problem(e) : what);
    }
    [[noreturn]] void syntax_at(std::size_t offset, std::string_view what)
    {
        reason_ = "JSON syntax error at byte offset " + std::to_string(offset) + " (" +
                  line_and_column(text_, offset) + "): " + std::string(what);
        throw Fault{};
    }

    // What the member tables read beyond single values.
    void streams(od::value& v, Document& doc, const JsonPath& at);
    void properties(od::value& v, Stream& s, const JsonPath& at);
    void blocks(od::value& v, Document& doc, const JsonPath& at);
    void ports(od::value& v, Block& b, bool outlet, const JsonPath& at);
    void port_stream(od::value& v, Port& p, const JsonPath& at);
    void column(od::value& v, Block& b, const JsonPath& at);
    void components(od::value& v, Column& c, const JsonPath& at);
    void profiles(od::value& v, Column& c, bool composition, const JsonPath& at);
    void profile_values(od::value& v, Profile& p, const JsonPath& at);

    std::size_t block_ = 0, port_ = 0; // the places being read
    Column* column_ = nullptr;         // the column being read

  private:
    std::string_view text_;
    od::document& json_;
    std::string& reason_;
    bool streams_read_ = false;
    bool outlet_ = false;
    bool composition_ = false;      // whether the profile being read is a composition
    bool components_known_ = false; // whether the column's components are read
    std::vector<UncheckedRows> unchecked_rows_;
    std::unordered_map<std::string, std::size_t> stream_ids_;
    std::vector<PortRef> port_refs_;
    std::optional<LabelTable> labels_;
    const Stream* before_ = nullptr; // the stream read before the current one

    /// The value's text as it stands in the document, without the white space after it.
    std::string_view token(od::value& v)
    {
        const std::string_view t = v.raw_json_token();
        const std::size_t end = t.find_last_not_of(" \t\r\n");
        return t.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    bool is_integer_zero(od::value& v)
    {
        return token(v).find_first_of(".eE") == std::string_view::npos;
    }
    /// `t`, a JSON number, read by the C++ library.
    double long_number(std::string_view t)
    {
        const bool integer = t.find_first_of(".eE") == std::string_view::npos;
        double x = 0;
        if (std::from_chars(t.data(), t.data() + t.size(), x).ec != std::errc::result_out_of_range)
            return x == 0 && integer ? 0.0 : x;
        // Out of range: too small is a zero of its sign, too big no number.
        if (decimal_magnitude(t) > 0)
            syntax(simdjson::NUMBER_ERROR, "Number too big to be stored in double.");
        return t.starts_with('-') && !integer ? -0.0 : 0.0;
    }
    /// The power of ten of the first significant digit of the JSON number `t`
    /// plus one (1 for 5.0, 0 for 0.5), as far as an int holds it.
    static long long decimal_magnitude(std::string_view t)
    {
        const std::size_t e = t.find_first_of("eE");
        long long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view digits = t.substr(e + 1);
            const bool negative = digits.starts_with('-');
            if (digits.starts_with('-') || digits.starts_with('+'))
                digits.remove_prefix(1);
            if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec !=
                std::errc())
                exponent = std::numeric_limits<int>::max();
            if (negative)
                exponent = -exponent;
        }
        const std::string_view mantissa = t.substr(0, e);
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        const std::size_t first = mantissa.find_first_of("123456789");
        if (first == std::string_view::npos)
            return std::numeric_limits<int>::min();
        const auto at = static_cast<long long>(first);
        const auto dot = static_cast<long long>(point);
        return exponent + (first < point ? dot - at : dot - at + 1);
    }
    /// `e` from reading a number: NaN and Infinity are numbers to a writer
    /// but not JSON, and are named for what they are.
    [[noreturn]] void number_fault(od::value& v, error_code e, const JsonPath& at,
                                   std::string_view expected)
    {
        const std::string_view t = token(v);
        if (is_non_finite_literal(t))
            fail(at, expected == "expected a number" ? "non-finite number" : expected);
        if (is_number_literal(t))
            syntax(e, "Number too big to be stored in double.");
        od::json_type kind{};
        if (v.type().get(kind) || kind == od::json_type::number)
            syntax(e == simdjson::INCORRECT_TYPE ? simdjson::NUMBER_ERROR : e);
        wrong_kind(v, at, expected);
    }
    /// A value of another kind than `expected`: a fault of the document, once
    /// its first token is seen to be JSON at all.
    [[noreturn]] void wrong_kind(od::value& v, const JsonPath& at, std::string_view expected)
    {
        od::json_type kind{};
        if (const error_code e = v.type().get(kind))
            syntax(e, "Invalid value.");
        const std::string_view t = token(v);
        switch (kind) {
        case od::json_type::string: {
            std::string_view s;
            if (const error_code e = v.get_string().get(s))
                syntax(e);
            break;
        }
        case od::json_type::number:
            if (!is_number_literal(t))
                syntax(simdjson::NUMBER_ERROR);
            break;
        case od::json_type::boolean:
        case od::json_type::null:
            if (t != "true" && t != "false" && t != "null")
                syntax(simdjson::T_ATOM_ERROR);
            break;
        case od::json_type::object:
        case od::json_type::array:
            break;
        }
        fail(at, expected);
    }
};

// The members of each object, by name.

template <auto F> void text_member(Reader& r, od::value& v, ClassOf<F>& o, const JsonPath& at)
{
    r.text(v, o.*F, at);
}
template <auto F> void integer_member(Reader& r, od::value& v, ClassOf<F>& o, const JsonPath& at)
{
    o.*F = r.integer(v, at);
}
// A member of the description of a stream property or a tray set.
template <auto F, class Owner>
void label_member(Reader& r, od::value& v, Owner& o, const JsonPath& at)
{
    r.text(v, o.label.*F, at);
}

constexpr std::array<Member<Document>, 7> kDocument{{
    // The format number first, as every writer puts it: a later version's
    // document is refused for its version, not for what it added.
    {"summary_format", true,
     [](Reader& r, od::value& v, Document&, const JsonPath& at) {
         const i32 format = r.integer(v, at);
         if (format != 1)
             r.fail(at, std::to_string(format) + " is not a format this version reads (1)");
     }},
    {"run_id", true, text_member<&Document::run_id>},
    {"date", true, text_member<&Document::date>},
    {"title", false, text_member<&Document::title>},
    {"description", false, text_member<&Document::description>},
    {"streams", true,
     [](Reader& r, od::value& v, Document& d, const JsonPath& at) { r.streams(v, d, at); }},
    {"blocks", true,
     [](Reader& r, od::value& v, Document& d, const JsonPath& at) { r.blocks(v, d, at); }},
}};

constexpr std::array<Member<Stream>, 3> kStream{{
    {"id", true, text_member<&Stream::id>},
    {"type", true, text_member<&Stream::type>},
    {"properties", true,
     [](Reader& r, od::value& v, Stream& s, const JsonPath& at) { r.properties(v, s, at); }},
}};

/// The members that say what a stream property or a tray set is, then `values`, the
/// member that holds its value or values.
template <class Owner> constexpr std::array<Member<Owner>, 9> labelled(Member<Owner> values)
{
    return {{
        {"name", true, label_member<&PropertyLabel::name, Owner>},
        {"phase", false, label_member<&PropertyLabel::phase, Owner>},
        {"basis", false, label_member<&PropertyLabel::basis, Owner>},
        {"component", false, label_member<&PropertyLabel::component, Owner>},
        {"qualifier", false, label_member<&PropertyLabel::qualifier, Owner>},
        {"qualifier4", false, label_member<&PropertyLabel::qualifier4, Owner>},
        {"desc", false, label_member<&PropertyLabel::desc, Owner>},
        {"units", false, label_member<&PropertyLabel::units, Owner>},
        values,
    }};
}

constexpr auto kProperty = labelled<PropertyRead>(
    {"value", true, [](Reader& r, od::value& v, PropertyRead& p, const JsonPath& at) {
         p.value = r.number(v, at);
     }});

constexpr std::array<Member<Block>, 7> kBlock{{
    {"id", true, text_member<&Block::id>},
    {"type", true, text_member<&Block::type>},
    {"name", false,
     [](Reader& r, od::value& v, Block& b, const JsonPath& at) { b.name = r.string(v, at); }},
    {"inlets", true,
     [](Reader& r, od::value& v, Block& b, const JsonPath& at) { r.ports(v, b, false, at); }},
    {"outlets", true,
     [](Reader& r, od::value& v, Block& b, const JsonPath& at) { r.ports(v, b, true, at); }},
    {"pumparounds", false, integer_member<&Block::pumparounds>},
    {"column", false,
     [](Reader& r, od::value& v, Block& b, const JsonPath& at) { r.column(v, b, at); }},
}};

constexpr std::array<Member<Port>, 4> kPort{{
    {"stream", true,
     [](Reader& r, od::value& v, Port& p, const JsonPath& at) { r.port_stream(v, p, at); }},
    {"port", false, text_member<&Port::label>},
    {"stage", false, integer_member<&Port::stage>},
    {"info", false, integer_member<&Port::info>},
}};

constexpr std::array<Member<CatalogueEntry>, 2> kCatalogueEntry{{
    {"code", true, integer_member<&CatalogueEntry::code>},
    {"name", true, text_member<&CatalogueEntry::name>},
}};

constexpr auto kTraySet =
    labelled<TraySet>({"values", true, [](Reader& r, od::value& v, TraySet& s, const JsonPath& at) {
                           r.numbers(v, s.values, at);
                       }});

constexpr std::array<Member<Column>, 2> kTrayReport{{
    {"stages", true,
     [](Reader& r, od::value& v, Column& c, const JsonPath& at) {
         r.array(v, at, [&](od::value& e, const JsonPath& p) {
             c.tray_stages.push_back(r.integer(e, p));
         });
     }},
    {"sets", true,
     [](Reader& r, od::value& v, Column& c, const JsonPath& at) {
         r.array(v, at, [&](od::value& e, const JsonPath& p) {
             TraySet& s = c.tray_sets.emplace_back();
             r.object(e, kTraySet, s, p);
         });
     }},
}};

constexpr std::array<Member<Column>, 6> kColumn{{
    {"stages", true, integer_member<&Column::stages>},
    {"components", false,
     [](Reader& r, od::value& v, Column& c, const JsonPath& at) { r.components(v, c, at); }},
    {"property_catalogue", false,
     [](Reader& r, od::value& v, Column& c, const JsonPath& at) {
         r.array(v, at, [&](od::value& e, const JsonPath& p) {
             CatalogueEntry& entry = c.catalogue.emplace_back();
             r.object(e, kCatalogueEntry, entry, p);
         });
     }},
    {"profiles", false,
     [](Reader& r, od::value& v, Column& c, const JsonPath& at) { r.profiles(v, c, false, at); }},
    {"compositions", false,
     [](Reader& r, od::value& v, Column& c, const JsonPath& at) { r.profiles(v, c, true, at); }},
    {"tray_report", false,
     [](Reader& r, od::value& v, Column& c, const JsonPath& at) {
         r.object(v, kTrayReport, c, at);
     }},
}};

constexpr std::array<Member<Profile>, 3> kProfile{{
    {"desc", false, text_member<&Profile::desc>},
    {"units", false, text_member<&Profile::units>},
    {"values", true,
     [](Reader& r, od::value& v, Profile& p, const JsonPath& at) { r.profile_values(v, p, at); }},
}};

void Reader::document(Document& doc)
{
    labels_.emplace(doc.labels);
    const JsonPath root;
    od::object o;
    if (const error_code e = json_.get_object().get(o)) {
        if (e == simdjson::INCORRECT_TYPE)
            fail(root, "expected an object");
        syntax(e);
    }
    members(o, kDocument, doc, root);
    // Past the root object only white space: simdjson stands at the end.
    if (const char* rest = nullptr; !json_.current_location().get(rest))
        syntax_at(static_cast<std::size_t>(rest - text_.data()),
                  "The document root must not be followed by other values.");
    // Ports that named a stream before the streams were read.
    for (const PortRef& r : port_refs_) {
        const auto it = stream_ids_.find(r.stream);
        if (it == stream_ids_.end()) {
            const JsonPath blocks = root.member("blocks");
            const JsonPath block = blocks.element(r.block);
            const JsonPath ports = block.member(r.outlet ? "outlets" : "inlets");
            const JsonPath port = ports.element(r.port);
            fail(port.member("stream"), "unknown stream " + detail::quoted(r.stream));
        }
        Block& b = doc.blocks[r.block];
        (r.outlet ? b.outlets : b.inlets)[r.port].stream = it->second;
    }
}

void Reader::streams(od::value& v, Document& doc, const JsonPath& at)
{
    array(v, at, [&](od::value& e, const JsonPath& p) {
        const std::size_t i = doc.streams.size();
        // Streams are not moved while one is read: the one before is looked at.
        Stream& s = doc.streams.emplace_back();
        before_ = i > 0 ? &doc.streams[i - 1] : nullptr;
        object(e, kStream, s, p);
        // The first of two equal identifiers is the one a port names.
        stream_ids_.emplace(s.id.trimmed(), i);
    });
    streams_read_ = true;
}

void Reader::properties(od::value& v, Stream& s, const JsonPath& at)
{
    // Streams mostly carry the same list of properties as the one before, in
    // the same order.
    const std::size_t likely = before_ ? before_->properties.size() : 0;
    s.properties.reserve(std::min(likely, text_.size() / 16));
    PropertyRead p;
    array(v, at, [&](od::value& e, const JsonPath& path) {
        const std::size_t i = s.properties.size();
        const std::uint32_t hint =
            i < likely ? before_->properties[i].label : std::numeric_limits<std::uint32_t>::max();
        p.label = PropertyLabel{}; // every text blank
        p.value = 0;
        object(e, kProperty, p, path);
        s.properties.push_back({labels_->index(p.label, hint), p.value});
    });
}

void Reader::blocks(od::value& v, Document& doc, const JsonPath& at)
{
    array(v, at, [&](od::value& e, const JsonPath& p) {
        block_ = doc.blocks.size();
        object(e, kBlock, doc.blocks.emplace_back(), p);
    });
}

void Reader::ports(od::value& v, Block& b, bool outlet, const JsonPath& at)
{
    auto& list = outlet ? b.outlets : b.inlets;
    outlet_ = outlet;
    array(v, at, [&](od::value& e, const JsonPath& p) {
        port_ = list.size();
        object(e, kPort, list.emplace_back(), p);
    });
}

void Reader::port_stream(od::value& v, Port& p, const JsonPath& at)
{
    const std::string_view id = trim_blanks(string(v, at));
    if (!streams_read_) {
        port_refs_.push_back({block_, outlet_, port_, std::string(id)});
        return;
    }
    const auto it = stream_ids_.find(std::string(id));
    if (it == stream_ids_.end())
        fail(at, "unknown stream " + detail::quoted(id));
    p.stream = it->second;
}

void Reader::column(od::value& v, Block& b, const JsonPath& at)
{
    Column& c = b.column.emplace();
    column_ = &c;
    components_known_ = false;
    unchecked_rows_.clear();
    object(v, kColumn, c, at);
    // Rows read before the components: their members may come in any order.
    for (const UncheckedRows& u : unchecked_rows_) {
        const JsonPath list = at.member("compositions");
        const JsonPath profile = list.member(c.compositions[u.composition].id.trimmed());
        const JsonPath values = profile.member("values");
        for (std::size_t k = 0; k < u.lengths.size(); ++k)
            if (u.lengths[k] != c.components.size())
                fail(values.element(k), std::to_string(u.lengths[k]) + " values, expected " +
                                            std::to_string(c.components.size()) + " (components)");
    }
}

void Reader::components(od::value& v, Column& c, const JsonPath& at)
{
    array(v, at, [&](od::value& e, const JsonPath& p) { text(e, c.components.emplace_back(), p); });
    components_known_ = true;
}

void Reader::profiles(od::value& v, Column& c, bool composition, const JsonPath& at)
{
    auto& list = composition ? c.compositions : c.profiles;
    composition_ = composition;
    od::object o = object_of(v, at);
    for (auto result : o) {
        std::string_view key;
        od::field field = field_of(std::move(result), key);
        // The key is the identifier a request names, so it obeys the
        // request's width.
        Profile& p = list.emplace_back();
        const JsonPath pat = at.member(key);
        if (key.size() > p.id.chars.size())
            fail(pat, detail::quoted(key) + " has " + std::to_string(key.size()) +
                          " characters, at most " + std::to_string(p.id.chars.size()) + " allowed");
        p.id.assign(key);
        object(field.value(), kProfile, p, pat);
    }
}

void Reader::profile_values(od::value& v, Profile& p, const JsonPath& at)
{
    const Column& c = *column_;
    // A count in the document is no promise: room for no more values than
    // the text can hold.
    const auto stages = static_cast<std::size_t>(std::max(c.stages, 0));
    const std::size_t most = text_.size() / 2;
    if (!composition_) {
        p.values.reserve(std::min(stages, most));
        numbers(v, p.values, at);
        return;
    }
    // Rows of one value per component, one row per stage.
    const std::size_t width = c.components.size();
    if (components_known_)
        p.values.reserve(std::min(stages * width, most));
    UncheckedRows later{static_cast<std::size_t>(&p - c.compositions.data()), {}};
    array(v, at, [&](od::value& row, const JsonPath& row_at) {
        const std::size_t length = numbers(row, p.values, row_at);
        if (!components_known_)
            later.lengths.push_back(length);
        else if (length != width)
            fail(row_at, std::to_string(length) + " values, expected " + std::to_string(width) +
                             " (components)");
    });
    if (!components_known_)
        unchecked_rows_.push_back(std::move(later));
}

/// Reads the document in `data`, which simdjson may read SIMDJSON_PADDING
/// bytes past its end.
bool read(std::string_view data, Document& doc, std::string& reason)
{
    doc = Document{};
    // A byte order mark, which editors on Windows like to write, is skipped;
    // offsets still count it, as an editor does.
    std::string_view json = data;
    if (json.starts_with("\xEF\xBB\xBF"))
        json.remove_prefix(3);
    od::parser parser;
    od::document parsed;
    try {
        if (const error_code e =
                parser.iterate(json.data(), json.size(), json.size() + simdjson::SIMDJSON_PADDING)
                    .get(parsed)) {
            const std::size_t offset =
                static_cast<std::size_t>(json.data() - data.data()) +
                (e == simdjson::EMPTY ? json.size() : scan_fault_offset(json, e));
            reason = "JSON syntax error at byte offset " + std::to_string(offset) + " (" +
                     line_and_column(data, offset) + "): " + std::string(problem(e));
            return false;
        }
        Reader reader(data, parsed, reason);
        reader.document(doc);
        return true;
    } catch (const Fault&) {
        doc = Document{};
        return false;
    }
}

#ifndef _WIN32
/// Reads the regular file at `path` mapped into memory, its pages entered at
/// once: a copy into a buffer of our own would cost a page fault for every
/// 4 KB of it. The mapping reaches SIMDJSON_PADDING bytes past the end: the
/// file's own last page is zero past its end, and any further pages are
/// anonymous zeros. Nothing when it cannot be mapped (then it is read).
std::optional<bool> read_mapped_file(const fs::path& path, Document& doc, std::string& reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = (size + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
    void* area = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        ::close(fd);
        return std::nullopt;
    }
    void* file = ::mmap(area, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (file == MAP_FAILED) {
        ::munmap(area, length);
        return std::nullopt;
    }
    const bool read_ok = read({static_cast<const char*>(file), size}, doc, reason);
    ::munmap(area, length);
    return read_ok;
}
#endif

} // namespace

bool parse_document(std::string_view text, Document& doc, std::string& reason)
{
    const simdjson::padded_string padded(text);
    return read({padded.data(), padded.size()}, doc, reason);
}

bool read_document(const fs::path& path, Document& doc, std::string& reason)
{
    // The whole path: it is the user's own, and its end names the file.
    const std::string shown = detail::quoted(reinterpret_cast<const char*>(path.u8string().c_str()),
                                             std::string_view::npos);
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        reason = "cannot open " + shown + ": no such file";
        return false;
    }
    if (fs::is_directory(status)) {
        reason = "cannot open " + shown + ": it is a directory";
        return false;
    }
#ifndef _WIN32
    if (fs::is_regular_file(status))
        if (const std::optional<bool> read_mapped = read_mapped_file(path, doc, reason))
            return *read_mapped;
#endif
    std::FILE* f = simdata::open_for_reading(path);
    if (f == nullptr) {
        reason = "cannot open " + shown + " for reading";
        return false;
    }
    // The whole text in one buffer with simdjson's padding after it, filled
    // by the reads alone: a file's size is a hint (it may grow, or be a pipe).
    const std::uintmax_t hint = fs::is_regular_file(status) ? fs::file_size(path, ec) : 0;
    std::size_t capacity =
        (ec ? 0 : static_cast<std::size_t>(hint)) + 1 + simdjson::SIMDJSON_PADDING;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        size += std::fread(buffer.get() + size, 1, capacity - simdjson::SIMDJSON_PADDING - size, f);
        if (size < capacity - simdjson::SIMDJSON_PADDING)
            break;
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(larger.get(), buffer.get(), size);
        buffer = std::move(larger);
        capacity *= 2;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        doc = Document{};
        reason = "cannot read " + shown;
        return false;
    }
    std::memset(buffer.get() + size, 0, simdjson::SIMDJSON_PADDING);
    return read({buffer.get(), size}, doc, reason);
}

} // namespace toolkit::detail
