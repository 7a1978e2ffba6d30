// The one reader of summary documents: JSON text pulled front to back through
// a small buffer, straight into the model. Each object's members are declared
// once, by name, in a table; the path of the value being read is carried down
// as the reader descends, and the first fault in the text's order ends the
// reading with that path (or, for a fault of the JSON itself, the byte offset,
// line and column).

#include "summary_document.h"

#include "json_number.h"
#include "reason_text.h"
#include "utf8.h"

#include "simdata/paths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace toolkit::detail {
namespace {

namespace fs = std::filesystem;

/// A fault that ends the reading; the reason is already worded.
struct Fault {};

// The bytes of a document, a window at a time: the whole text when it is in
// memory, else the next chunk of a file through one buffer that is reused.
class Input {
  public:
    explicit Input(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()), base_(text.data()), total_(text.size())
    {
    }
    /// `size`: the file's size where known, else 0.
    Input(std::FILE* file, std::span<char> buffer, std::size_t size)
        : p_(buffer.data()), end_(buffer.data()), base_(buffer.data()), file_(file),
          buffer_(buffer), total_(size)
    {
    }

    const char* p_;
    const char* end_;

    /// The next window; false at the end of the input.
    bool refill()
    {
        if (file_ == nullptr || std::feof(file_) || std::ferror(file_))
            return false;
        done_ += static_cast<std::size_t>(end_ - base_);
        const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        p_ = buffer_.data();
        end_ = p_ + n;
        return n > 0;
    }
    bool failed() const { return file_ != nullptr && std::ferror(file_) != 0; }

    /// The byte offset of `at`, a place in the current window, in the whole input.
    std::size_t offset(const char* at) const
    {
        return done_ + static_cast<std::size_t>(at - base_);
    }
    /// At most how many bytes are left: what a count in the document may make
    /// room for.
    std::size_t remaining() const
    {
        const std::size_t at = offset(p_);
        return total_ > at ? total_ - at : 0;
    }

  private:
    const char* base_; // the start of the current window
    std::FILE* file_ = nullptr;
    std::span<char> buffer_;
    std::size_t done_ = 0; // bytes before the current window
    std::size_t total_;
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool has_control(std::string_view s)
{
    unsigned char least = 0xFF;
    for (const char c : s)
        least = std::min(least, static_cast<unsigned char>(c));
    return least < 0x20;
}

// The JSON text as tokens, pulled one at a time. Every fault of the JSON
// itself is worded here, with its place.
class Lexer {
  public:
    Lexer(Input& in, std::string& reason) : in_(in), reason_(reason) {}

    /// Skips white space; the next byte, or -1 at the end of the input.
    int peek()
    {
        if (in_.p_ != in_.end_ && static_cast<unsigned char>(*in_.p_) > ' ')
            return static_cast<unsigned char>(*in_.p_);
        for (;;) {
            while (in_.p_ != in_.end_) {
                const char c = *in_.p_;
                if (c == '\n') {
                    ++line_;
                    line_start_ = in_.offset(in_.p_) + 1;
                } else if (c != ' ' && c != '\t' && c != '\r') {
                    return static_cast<unsigned char>(c);
                }
                ++in_.p_;
            }
            if (!more())
                return -1;
        }
    }
    void take() { ++in_.p_; }

    /// After `{` or a member: whether a member follows, its key in `key` (a
    /// view that lasts until the next member), the colon taken.
    bool next_member(bool first, std::string_view& key)
    {
        int c = peek();
        if (!first) {
            if (c == '}') {
                take();
                return false;
            }
            if (c != ',')
                syntax("Missing a comma or '}' after an object member.");
            take();
            c = peek();
        } else if (c == '}') {
            take();
            return false;
        }
        if (c != '"')
            syntax("Missing a name for object member.");
        key = string();
        // The colon mostly follows within the window; where finding it may
        // move the window on, the key is kept apart first.
        if (in_.p_ != in_.end_ && *in_.p_ == ':') {
            take();
            return true;
        }
        key_ = key;
        key = key_;
        if (peek() != ':')
            syntax("Missing a colon after a name of object member.");
        take();
        return true;
    }
    /// After `[` or an element: whether an element follows. (After a comma
    /// one does: a closing bracket there is refused where a value is read.)
    bool next_element(bool first)
    {
        const int c = peek();
        if (c == ']') {
            take();
            return false;
        }
        if (!first) {
            if (c != ',')
                syntax("Missing a comma or ']' after an array element.");
            take();
        }
        return true;
    }

    /// A string (the opening quote next); the view lasts until the next token.
    std::string_view string();
    /// A number or NaN or Infinity (its first byte next).
    JsonNumber number();
    /// Checks the literal `true`, `false` or `null` (its first byte next).
    void literal();

    /// The fault of the JSON text at the next byte, or at `at` (a place in
    /// the current window).
    [[noreturn]] void syntax(std::string_view problem, const char* at = nullptr)
    {
        syntax_at(in_.offset(at != nullptr ? at : in_.p_), problem);
    }
    [[noreturn]] void syntax_at(std::size_t offset, std::string_view problem);

    /// Skips a UTF-8 byte order mark, which editors on Windows like to write.
    void byte_order_mark()
    {
        if (raw() >= 0 && in_.end_ - in_.p_ >= 3 && std::memcmp(in_.p_, "\xEF\xBB\xBF", 3) == 0)
            in_.p_ += 3;
    }
    /// Where the document ends: nothing but white space may follow.
    void end()
    {
        if (peek() != -1)
            syntax("The document root must not be followed by other values.");
    }
    std::size_t remaining() const { return in_.remaining(); }

  private:
    Input& in_;
    std::string& reason_;
    std::size_t line_ = 1;
    std::size_t line_start_ = 0; // the offset of the line's first byte
    std::string scratch_;        // a token that crosses windows, or a string with escapes
    std::string key_;

    bool more()
    {
        if (in_.refill())
            return true;
        if (in_.failed()) {
            reason_ = "the summary document could not be read to its end";
            throw Fault{};
        }
        return false;
    }
    // The next byte of a token, across windows; -1 at the end of the input.
    int raw()
    {
        if (in_.p_ == in_.end_ && !more())
            return -1;
        return static_cast<unsigned char>(*in_.p_);
    }
    void escape();
    void utf8_sequence(unsigned char lead);
    unsigned hex4();
    void number_slow(JsonNumber& out);
};

void Lexer::syntax_at(std::size_t offset, std::string_view problem)
{
    // Columns count bytes, as the offset does; a token never spans lines.
    reason_ = "JSON syntax error at byte offset " + std::to_string(offset) + " (line " +
              std::to_string(line_) + ", column " + std::to_string(offset - line_start_ + 1) +
              "): " + std::string(problem);
    throw Fault{};
}

// The first byte of the eight in `w` (in memory order) that ends a plain
// string: a quote, a backslash, a control character or a byte of a UTF-8
// sequence; 8 if there is none. Each test flags its lowest matching byte
// exactly (a borrow only reaches the bytes above it), so the lowest flag of
// all is the first such byte.
int first_special_byte(std::uint64_t w)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    const auto zero_byte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t special = zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\')) |
                                  ((w - ones * 0x20) & ~w & highs) | (w & highs);
    return special == 0 ? 8 : std::countr_zero(special) / 8;
}

std::string_view Lexer::string()
{
    take(); // the opening quote
    // Most texts are plain ASCII within the window: a view into it. Eight
    // bytes are looked at at once while the window holds them.
    const char* const begin = in_.p_;
    const char* q = begin;
    if constexpr (std::endian::native == std::endian::little) {
        while (in_.end_ - q >= 8) {
            std::uint64_t w;
            std::memcpy(&w, q, sizeof w);
            const int k = first_special_byte(w);
            q += k;
            if (k < 8)
                break;
        }
    }
    for (; q != in_.end_; ++q) {
        const auto c = static_cast<unsigned char>(*q);
        if (c == '"') {
            in_.p_ = q + 1;
            return {begin, static_cast<std::size_t>(q - begin)};
        }
        if (c == '\\' || c < 0x20 || c >= 0x80) {
            scratch_.assign(begin, q);
            in_.p_ = q;
            goto slow;
        }
    }
    scratch_.assign(begin, in_.end_);
    in_.p_ = in_.end_;
slow:
    for (;;) {
        const int c = raw();
        if (c < 0)
            syntax("Missing a closing quotation mark in string.");
        if (c == '"') {
            take();
            return scratch_;
        }
        if (c < 0x20)
            syntax("Invalid encoding in string.");
        if (c == '\\') {
            escape();
        } else if (c >= 0x80) {
            utf8_sequence(static_cast<unsigned char>(c));
        } else {
            scratch_ += static_cast<char>(c);
            take();
        }
    }
}

unsigned Lexer::hex4()
{
    unsigned code = 0;
    for (int k = 0; k < 4; ++k) {
        const int c = raw();
        code <<= 4;
        if (c >= '0' && c <= '9')
            code |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            code |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            code |= static_cast<unsigned>(c - 'A' + 10);
        else
            syntax("Incorrect hex digit after \\u escape in string.");
        take();
    }
    return code;
}

void Lexer::escape()
{
    take(); // the backslash
    const int c = raw();
    switch (c) {
    case '"':
    case '\\':
    case '/':
        scratch_ += static_cast<char>(c);
        take();
        return;
    case 'b':
        scratch_ += '\b';
        take();
        return;
    case 'f':
        scratch_ += '\f';
        take();
        return;
    case 'n':
        scratch_ += '\n';
        take();
        return;
    case 'r':
        scratch_ += '\r';
        take();
        return;
    case 't':
        scratch_ += '\t';
        take();
        return;
    case 'u':
        take();
        break;
    default:
        syntax("Invalid escape character in string.");
    }
    unsigned code = hex4();
    if (code >= 0xD800 && code <= 0xDBFF) {
        // A high surrogate only with its low half; a low half alone is taken
        // as it stands.
        if (raw() != '\\')
            syntax("The surrogate pair in string is invalid.");
        take();
        if (raw() != 'u')
            syntax("The surrogate pair in string is invalid.");
        take();
        const unsigned low = hex4();
        if (low < 0xDC00 || low > 0xDFFF)
            syntax("The surrogate pair in string is invalid.");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code < 0x80) {
        scratch_ += static_cast<char>(code);
    } else if (code < 0x800) {
        scratch_ += static_cast<char>(0xC0 | (code >> 6));
        scratch_ += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        scratch_ += static_cast<char>(0xE0 | (code >> 12));
        scratch_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        scratch_ += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        scratch_ += static_cast<char>(0xF0 | (code >> 18));
        scratch_ += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        scratch_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        scratch_ += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void Lexer::utf8_sequence(unsigned char lead)
{
    // Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past
    // U+10FFFF.
    const Utf8Lead sequence = utf8_lead(lead);
    if (sequence.tail == 0)
        syntax("Invalid encoding in string.");
    scratch_ += static_cast<char>(lead);
    take();
    for (int k = 1; k <= sequence.tail; ++k) {
        const int c = raw();
        if (c < 0 || !utf8_continues(sequence, k, static_cast<unsigned char>(c)))
            syntax("Invalid encoding in string.");
        scratch_ += static_cast<char>(c);
        take();
    }
}

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

JsonNumber Lexer::number()
{
    JsonNumber out;
    // Most numbers lie within the window: checked where they are, and their
    // digits gathered as they are checked. A number with a fraction or an
    // exponent whose digits make an integer of at most 53 bits, and whose
    // decimal exponent is within the exact powers of ten, is that integer
    // times or divided by the power: one correctly rounded operation
    // (Clinger's fast path). Every other number goes to read_number.
    constexpr std::uint64_t kCap = 100'000'000'000'000'000; // no overflow below it
    const char* const begin = in_.p_;
    const char* q = begin;
    const char* const end = in_.end_;
    const bool minus = q != end && *q == '-';
    if (minus)
        ++q;
    std::uint64_t m = 0;
    bool whole = true; // m holds every digit
    bool real = false;
    int scale = 0;
    const auto gather = [&](char c) {
        if (m < kCap)
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
        else
            whole = false;
    };
    if (q != end && is_digit(*q)) {
        if (*q == '0')
            ++q;
        else
            for (; q != end && is_digit(*q); ++q)
                gather(*q);
        if (q != end && *q == '.') {
            ++q;
            real = true;
            if (q != end && !is_digit(*q))
                syntax("Missing fraction part in number.", q);
            for (; q != end && is_digit(*q); ++q) {
                gather(*q);
                --scale;
            }
        }
        if (q != end && (*q == 'e' || *q == 'E')) {
            ++q;
            real = true;
            const bool negative = q != end && *q == '-';
            if (q != end && (*q == '+' || *q == '-'))
                ++q;
            if (q != end && !is_digit(*q))
                syntax("Missing exponent in number.", q);
            int exponent = 0;
            for (; q != end && is_digit(*q); ++q) {
                if (exponent < 10000)
                    exponent = exponent * 10 + (*q - '0');
                else
                    whole = false;
            }
            scale += negative ? -exponent : exponent;
        }
        if (q != end) {
            if (FLT_EVAL_METHOD == 0 && real && whole && m <= (std::uint64_t{1} << 53) &&
                (m == 0 || (scale >= -22 && scale <= 22))) {
                double v = static_cast<double>(m);
                if (m != 0)
                    v = scale < 0 ? v / kExactPowers[static_cast<std::size_t>(-scale)]
                                  : v * kExactPowers[static_cast<std::size_t>(scale)];
                out.value = minus ? -v : v;
            } else if (!read_number({begin, static_cast<std::size_t>(q - begin)}, out)) {
                syntax("Number too big to be stored in double.", begin);
            }
            in_.p_ = q;
            return out;
        }
    }
    // At the window's end, or not plain digits: byte by byte.
    number_slow(out);
    return out;
}

void Lexer::number_slow(JsonNumber& out)
{
    const std::size_t start = in_.offset(in_.p_);
    scratch_.clear();
    const auto next = [&] {
        scratch_ += *in_.p_;
        take();
        return raw();
    };
    const auto word = [&](std::string_view w) {
        for (const char x : w) {
            if (raw() != x)
                syntax("Invalid value.");
            next();
        }
    };
    int c = raw();
    if (c == '-')
        c = next();
    if (c == 'N') {
        word("NaN");
    } else if (c == 'I') {
        word("Inf");
        if (raw() == 'i')
            word("inity");
    } else {
        if (c < 0 || !is_digit(static_cast<char>(c)))
            syntax("Invalid value.");
        if (c == '0')
            c = next();
        else
            while (c >= 0 && is_digit(static_cast<char>(c)))
                c = next();
        if (c == '.') {
            c = next();
            if (c < 0 || !is_digit(static_cast<char>(c)))
                syntax("Missing fraction part in number.");
            while (c >= 0 && is_digit(static_cast<char>(c)))
                c = next();
        }
        if (c == 'e' || c == 'E') {
            c = next();
            if (c == '+' || c == '-')
                c = next();
            if (c < 0 || !is_digit(static_cast<char>(c)))
                syntax("Missing exponent in number.");
            while (c >= 0 && is_digit(static_cast<char>(c)))
                c = next();
        }
    }
    if (!read_number(scratch_, out))
        syntax_at(start, "Number too big to be stored in double.");
}

void Lexer::literal()
{
    const int first = raw();
    const std::string_view word = first == 't' ? "true" : first == 'f' ? "false" : "null";
    for (const char x : word) {
        if (raw() != x)
            syntax("Invalid value.");
        take();
    }
}

/// Room for `n` more values in `v`, but never more than the rest of the text
/// can hold: a count in the document is no promise.
void reserve(std::vector<double>& v, std::size_t n, std::size_t remaining)
{
    v.reserve(v.size() + std::min(n, remaining / 2));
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
    void (*read)(Reader&, T&, const JsonPath&);
};

template <class M> struct MemberOf;
template <class C, class V> struct MemberOf<V C::*> {
    using Class = C;
};
/// The class of which `F` is a pointer to member.
template <auto F> using ClassOf = typename MemberOf<decltype(F)>::Class;

// What a column's arrays are checked against, and what could not be checked
// when read because a count came later in the text.
struct ColumnState {
    bool stages_known = false;
    bool components_known = false;
    bool composition = false; // whether the profile being read is a composition
    std::unordered_map<std::string, std::size_t> components;
    struct Unchecked {
        bool composition;
        std::size_t profile;
        std::size_t count; // of values or rows, to compare with the stages
        bool stages;       // whether that is left to do
        bool widths;       // whether the rows' lengths are left to compare with the components
        std::vector<std::size_t> lengths;
    };
    std::vector<Unchecked> unchecked;
    bool tray_stages_known = false;
    std::vector<std::size_t> unchecked_sets; // tray sets read before the tray stages
};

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

class Reader {
  public:
    Reader(Lexer& in, std::string& reason) : in_(in), reason_(reason) {}

    void document(Document& doc);

    // The ways of reading a value that the member tables name.

    template <std::size_t W> void text(Text<W>& out, const JsonPath& at)
    {
        const std::string_view s = string(at, "expected a text");
        if (s.size() > W)
            fail(at, detail::quoted(s) + " has " + std::to_string(s.size()) +
                         " characters, at most " + std::to_string(W) + " allowed");
        // Texts end up in fixed-width fields and one-line reports; a control
        // character (a NUL above all) would cut or break them downstream.
        if (has_control(s))
            fail(at, "control character in text");
        blank(out);
        if (!s.empty())
            std::memcpy(out.chars.data(), s.data(), s.size());
    }
    template <std::size_t W> void identifier(Text<W>& out, const JsonPath& at)
    {
        text(out, at);
        if (out.trimmed().empty())
            fail(at, "blank identifier");
    }
    /// A text of at most `limit` bytes kept as it is, not in a fixed-width field.
    void long_text(std::string& out, std::size_t limit, const JsonPath& at)
    {
        const std::string_view s = string(at, "expected a text");
        if (s.size() > limit)
            fail(at, detail::quoted(s) + " has " + std::to_string(s.size()) + " bytes, at most " +
                         std::to_string(limit) + " allowed");
        if (has_control(s))
            fail(at, "control character in text");
        out.assign(s);
    }
    double number(const JsonPath& at)
    {
        const JsonNumber n = json_number(at, "expected a number");
        if (!std::isfinite(n.value))
            fail(at, "non-finite number");
        return n.value;
    }
    i32 integer(const JsonPath& at)
    {
        const JsonNumber n = json_number(at, "expected an integer");
        if (n.kind == JsonNumber::Kind::Real)
            fail(at, "expected an integer");
        if (!n.is_i32())
            fail(at, "integer out of range");
        return n.kind == JsonNumber::Kind::Int ? static_cast<i32>(n.negative)
                                               : static_cast<i32>(n.positive);
    }
    i32 count(const JsonPath& at)
    {
        const i32 n = integer(at);
        if (n < 0)
            fail(at, "negative count " + std::to_string(n));
        return n;
    }
    /// An identifier that must differ from those read before it, listed in
    /// `seen` with their places; `list` names the list in the reason.
    template <std::size_t W>
    void unique(Text<W>& out, std::size_t index, std::unordered_map<std::string, std::size_t>& seen,
                std::string_view list, const JsonPath& at)
    {
        identifier(out, at);
        const auto [it, fresh] = seen.emplace(out.trimmed(), index);
        if (!fresh)
            fail(at, "duplicate identifier " + detail::quoted(out.trimmed()) + " (also " +
                         std::string(list) + "[" + std::to_string(it->second) + "])");
    }

    /// An object read member by member through `table`.
    template <class T, std::size_t N>
    void object(const std::array<Member<T>, N>& table, T& target, const JsonPath& at)
    {
        static_assert(N <= 32, "one bit per member");
        expect('{', at, "expected an object");
        std::uint32_t seen = 0;
        std::string_view key;
        for (bool first = true; in_.next_member(first, key); first = false) {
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
            table[i].read(*this, target, at.member(table[i].name));
        }
        for (std::size_t i = 0; i < N; ++i)
            if (table[i].required && !(seen & (1u << i)))
                fail(at, "missing member " + detail::quoted(table[i].name));
    }
    /// An array: `element(path)` reads each element. Returns how many there were.
    template <class Element> std::size_t array(const JsonPath& at, Element&& element)
    {
        expect('[', at, "expected an array");
        std::size_t n = 0;
        for (bool first = true; in_.next_element(first); first = false, ++n)
            element(at.element(n));
        return n;
    }
    /// An array of numbers appended to `out`. Returns how many there were.
    std::size_t numbers(std::vector<double>& out, const JsonPath& at)
    {
        return array(at, [&](const JsonPath& e) { out.push_back(number(e)); });
    }
    /// Faults unless an array held as many `unit` as `what` says.
    void expect_count(std::size_t n, std::size_t expected, const JsonPath& at,
                      std::string_view unit, std::string_view what)
    {
        if (n != expected)
            fail(at, std::to_string(n) + " " + std::string(unit) + ", expected " +
                         std::to_string(expected) + " (" + std::string(what) + ")");
    }

    [[noreturn]] void fail(const JsonPath& at, std::string_view problem)
    {
        reason_ = at.reason(problem);
        throw Fault{};
    }

    // What the member tables read beyond single values.
    void streams(Document& doc, const JsonPath& at);
    void properties(Stream& s, const JsonPath& at);
    void blocks(Document& doc, const JsonPath& at);
    void ports(Block& b, bool outlet, const JsonPath& at);
    void port_stream(Port& p, const JsonPath& at);
    void column(Block& b, const JsonPath& at);
    void components(Column& c, const JsonPath& at);
    void profiles(Column& c, bool composition, const JsonPath& at);
    void profile_values(Profile& p, const JsonPath& at);
    void tray_report(Column& c, const JsonPath& at);
    void tray_set(Column& c, const JsonPath& at);

    std::unordered_map<std::string, std::size_t> stream_ids_, block_ids_;
    std::size_t stream_ = 0, block_ = 0, port_ = 0; // the places being read
    Column* column_ = nullptr;                      // the column being read
    ColumnState column_state_;

  private:
    Lexer& in_;
    std::string& reason_;
    Document* doc_ = nullptr;
    bool streams_read_ = false;
    bool outlet_ = false;
    std::vector<PortRef> port_refs_;
    std::optional<LabelTable> labels_;
    const Stream* before_ = nullptr; // the stream read before the current one

    /// Takes the opening `open` of the value at `at`, which must be of the
    /// kind `expected` names.
    void expect(char open, const JsonPath& at, std::string_view expected)
    {
        const int c = in_.peek();
        if (c != open)
            other_value(c, at, expected);
        in_.take();
    }
    /// A value of another kind than `expected`: a fault of the document, once
    /// its first token is seen to be JSON at all.
    [[noreturn]] void other_value(int c, const JsonPath& at, std::string_view expected)
    {
        if (c == '"')
            in_.string();
        else if (c == 't' || c == 'f' || c == 'n')
            in_.literal();
        else if (c == '-' || c == 'N' || c == 'I' || (c >= '0' && c <= '9'))
            in_.number();
        else if (c != '{' && c != '[')
            in_.syntax("Invalid value.");
        fail(at, expected);
    }
    std::string_view string(const JsonPath& at, std::string_view expected)
    {
        const int c = in_.peek();
        if (c != '"')
            other_value(c, at, expected);
        return in_.string();
    }
    JsonNumber json_number(const JsonPath& at, std::string_view expected)
    {
        const int c = in_.peek();
        if (!(c == '-' || c == 'N' || c == 'I' || (c >= '0' && c <= '9')))
            other_value(c, at, expected);
        return in_.number();
    }
};

// The members of each object, by name.

template <auto F> void text_member(Reader& r, ClassOf<F>& o, const JsonPath& at)
{
    r.text(o.*F, at);
}
template <auto F> void integer_member(Reader& r, ClassOf<F>& o, const JsonPath& at)
{
    o.*F = r.integer(at);
}
// A member of the description of a stream property or a tray set.
template <auto F, class Owner> void label_member(Reader& r, Owner& o, const JsonPath& at)
{
    r.text(o.label.*F, at);
}

constexpr std::array<Member<Document>, 7> kDocument{{
    // The format number first, as every writer puts it: a later version's
    // document is refused for its version, not for what it added.
    {"summary_format", true,
     [](Reader& r, Document&, const JsonPath& at) {
         const i32 format = r.integer(at);
         if (format != 1)
             r.fail(at, std::to_string(format) + " is not a format this version reads (1)");
     }},
    {"run_id", true, text_member<&Document::run_id>},
    {"date", true, text_member<&Document::date>},
    {"title", false, text_member<&Document::title>},
    {"description", false, text_member<&Document::description>},
    {"streams", true, [](Reader& r, Document& d, const JsonPath& at) { r.streams(d, at); }},
    {"blocks", true, [](Reader& r, Document& d, const JsonPath& at) { r.blocks(d, at); }},
}};

constexpr std::array<Member<Stream>, 3> kStream{{
    {"id", true,
     [](Reader& r, Stream& s, const JsonPath& at) {
         r.unique(s.id, r.stream_, r.stream_ids_, "streams", at);
     }},
    {"type", true, text_member<&Stream::type>},
    {"properties", true, [](Reader& r, Stream& s, const JsonPath& at) { r.properties(s, at); }},
}};

constexpr std::array<Member<PropertyRead>, 9> kProperty{{
    {"name", true, label_member<&PropertyLabel::name, PropertyRead>},
    {"phase", false, label_member<&PropertyLabel::phase, PropertyRead>},
    {"basis", false, label_member<&PropertyLabel::basis, PropertyRead>},
    {"component", false, label_member<&PropertyLabel::component, PropertyRead>},
    {"qualifier", false, label_member<&PropertyLabel::qualifier, PropertyRead>},
    {"qualifier4", false, label_member<&PropertyLabel::qualifier4, PropertyRead>},
    {"value", true, [](Reader& r, PropertyRead& p, const JsonPath& at) { p.value = r.number(at); }},
    {"desc", false, label_member<&PropertyLabel::desc, PropertyRead>},
    {"units", false, label_member<&PropertyLabel::units, PropertyRead>},
}};

constexpr std::array<Member<Block>, 7> kBlock{{
    {"id", true,
     [](Reader& r, Block& b, const JsonPath& at) {
         r.unique(b.id, r.block_, r.block_ids_, "blocks", at);
     }},
    {"type", true, text_member<&Block::type>},
    {"name", false,
     [](Reader& r, Block& b, const JsonPath& at) {
         r.long_text(b.name, simdata::kBlockNameBytes, at);
     }},
    {"inlets", true, [](Reader& r, Block& b, const JsonPath& at) { r.ports(b, false, at); }},
    {"outlets", true, [](Reader& r, Block& b, const JsonPath& at) { r.ports(b, true, at); }},
    {"pumparounds", false,
     [](Reader& r, Block& b, const JsonPath& at) { b.pumparounds = r.count(at); }},
    {"column", false, [](Reader& r, Block& b, const JsonPath& at) { r.column(b, at); }},
}};

constexpr std::array<Member<Port>, 4> kPort{{
    {"stream", true, [](Reader& r, Port& p, const JsonPath& at) { r.port_stream(p, at); }},
    {"port", false, text_member<&Port::label>},
    {"stage", false, integer_member<&Port::stage>},
    {"info", false, integer_member<&Port::info>},
}};

constexpr std::array<Member<CatalogueEntry>, 2> kCatalogueEntry{{
    {"code", true, integer_member<&CatalogueEntry::code>},
    {"name", true, text_member<&CatalogueEntry::name>},
}};

constexpr std::array<Member<Column>, 6> kColumn{{
    {"stages", true,
     [](Reader& r, Column& c, const JsonPath& at) {
         c.stages = r.count(at);
         r.column_state_.stages_known = true;
     }},
    {"components", false, [](Reader& r, Column& c, const JsonPath& at) { r.components(c, at); }},
    {"property_catalogue", false,
     [](Reader& r, Column& c, const JsonPath& at) {
         r.array(at, [&](const JsonPath& e) {
             CatalogueEntry& entry = c.catalogue.emplace_back();
             entry.code = 0;
             blank(entry.name);
             r.object(kCatalogueEntry, entry, e);
         });
     }},
    {"profiles", false, [](Reader& r, Column& c, const JsonPath& at) { r.profiles(c, false, at); }},
    {"compositions", false,
     [](Reader& r, Column& c, const JsonPath& at) { r.profiles(c, true, at); }},
    {"tray_report", false, [](Reader& r, Column& c, const JsonPath& at) { r.tray_report(c, at); }},
}};

constexpr std::array<Member<Profile>, 3> kProfile{{
    {"desc", false, text_member<&Profile::desc>},
    {"units", false, text_member<&Profile::units>},
    {"values", true, [](Reader& r, Profile& p, const JsonPath& at) { r.profile_values(p, at); }},
}};

constexpr std::array<Member<Column>, 2> kTrayReport{{
    {"stages", true,
     [](Reader& r, Column& c, const JsonPath& at) {
         r.array(at, [&](const JsonPath& e) { c.tray_stages.push_back(r.integer(e)); });
         r.column_state_.tray_stages_known = true;
     }},
    {"sets", true, [](Reader& r, Column& c, const JsonPath& at) { r.tray_set(c, at); }},
}};

constexpr std::array<Member<TraySet>, 9> kTraySet{{
    {"name", true, label_member<&PropertyLabel::name, TraySet>},
    {"qualifier", false, label_member<&PropertyLabel::qualifier, TraySet>},
    {"phase", false, label_member<&PropertyLabel::phase, TraySet>},
    {"component", false, label_member<&PropertyLabel::component, TraySet>},
    {"qualifier4", false, label_member<&PropertyLabel::qualifier4, TraySet>},
    {"basis", false, label_member<&PropertyLabel::basis, TraySet>},
    {"desc", false, label_member<&PropertyLabel::desc, TraySet>},
    {"units", false, label_member<&PropertyLabel::units, TraySet>},
    {"values", true, [](Reader& r, TraySet& s, const JsonPath& at) { r.numbers(s.values, at); }},
}};

void Reader::document(Document& doc)
{
    doc_ = &doc;
    labels_.emplace(doc.labels);
    blank(doc.title);
    blank(doc.description);
    blank(doc.run_id);
    blank(doc.date);
    in_.byte_order_mark();
    if (in_.peek() == -1)
        in_.syntax("The document is empty.");
    const JsonPath root;
    object(kDocument, doc, root);
    in_.end();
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

void Reader::streams(Document& doc, const JsonPath& at)
{
    array(at, [&](const JsonPath& e) {
        stream_ = doc.streams.size();
        // Streams are not moved while one is read: the one before is looked at.
        Stream& s = doc.streams.emplace_back();
        before_ = stream_ > 0 ? &doc.streams[stream_ - 1] : nullptr;
        blank(s.id);
        blank(s.type);
        object(kStream, s, e);
    });
    streams_read_ = true;
}

void Reader::properties(Stream& s, const JsonPath& at)
{
    // Streams mostly carry the same list of properties as the one before, in
    // the same order.
    const std::size_t likely = before_ ? before_->properties.size() : 0;
    s.properties.reserve(std::min(likely, in_.remaining() / 16));
    PropertyRead p;
    array(at, [&](const JsonPath& e) {
        const std::size_t i = s.properties.size();
        const std::uint32_t hint =
            i < likely ? before_->properties[i].label : std::numeric_limits<std::uint32_t>::max();
        static_assert(sizeof(PropertyLabel) == 12 + 8 + 8 + 8 + 4 + 4 + 12 + 16, "texts only");
        p.label = PropertyLabel{}; // every text blank
        p.value = 0;
        object(kProperty, p, e);
        s.properties.push_back({labels_->index(p.label, hint), p.value});
    });
}

void Reader::blocks(Document& doc, const JsonPath& at)
{
    array(at, [&](const JsonPath& e) {
        block_ = doc.blocks.size();
        Block& b = doc.blocks.emplace_back();
        blank(b.id);
        blank(b.type);
        object(kBlock, b, e);
    });
}

void Reader::ports(Block& b, bool outlet, const JsonPath& at)
{
    auto& list = outlet ? b.outlets : b.inlets;
    outlet_ = outlet;
    array(at, [&](const JsonPath& e) {
        port_ = list.size();
        Port& p = list.emplace_back();
        p.stream = 0;
        blank(p.label);
        p.stage = 0;
        p.info = 0;
        object(kPort, p, e);
    });
}

void Reader::port_stream(Port& p, const JsonPath& at)
{
    std::string id(trim_blanks(string(at, "expected a text")));
    if (!streams_read_) {
        port_refs_.push_back({block_, outlet_, port_, std::move(id)});
        return;
    }
    const auto it = stream_ids_.find(id);
    if (it == stream_ids_.end())
        fail(at, "unknown stream " + detail::quoted(id));
    p.stream = it->second;
}

void Reader::column(Block& b, const JsonPath& at)
{
    Column& c = b.column.emplace();
    column_ = &c;
    column_state_ = ColumnState{};
    object(kColumn, c, at);
    // What could only be checked once the whole column was read: its members
    // may come in any order.
    const auto stages = static_cast<std::size_t>(c.stages);
    for (const ColumnState::Unchecked& u : column_state_.unchecked) {
        const Profile& p = (u.composition ? c.compositions : c.profiles)[u.profile];
        const JsonPath list = at.member(u.composition ? "compositions" : "profiles");
        const JsonPath profile = list.member(p.id.trimmed());
        const JsonPath vat = profile.member("values");
        if (u.stages)
            expect_count(u.count, stages, vat, u.composition ? "rows" : "values", "stages");
        if (u.widths)
            for (std::size_t k = 0; k < u.lengths.size(); ++k)
                expect_count(u.lengths[k], c.components.size(), vat.element(k), "values",
                             "components");
    }
}

void Reader::components(Column& c, const JsonPath& at)
{
    array(at, [&](const JsonPath& e) {
        const std::size_t i = c.components.size();
        unique(c.components.emplace_back(), i, column_state_.components, "components", e);
    });
    column_state_.components_known = true;
}

void Reader::profiles(Column& c, bool composition, const JsonPath& at)
{
    auto& list = composition ? c.compositions : c.profiles;
    column_state_.composition = composition;
    std::unordered_map<std::string, std::size_t> ids;
    expect('{', at, "expected an object");
    std::string_view key;
    for (bool first = true; in_.next_member(first, key); first = false) {
        Profile& p = list.emplace_back();
        // The key is the identifier a request names, so it obeys the
        // request's width. The path shows it from the profile, where it stays
        // while the window moves on.
        if (key.size() > p.id.chars.size())
            fail(at.member(key), detail::quoted(key) + " has " + std::to_string(key.size()) +
                                     " characters, at most " + std::to_string(p.id.chars.size()) +
                                     " allowed");
        if (has_control(key))
            fail(at.member(key), "control character in text");
        blank(p.id);
        blank(p.desc);
        blank(p.units);
        if (!key.empty())
            std::memcpy(p.id.chars.data(), key.data(), key.size());
        const JsonPath pat = at.member({p.id.chars.data(), key.size()});
        if (p.id.trimmed().empty())
            fail(pat, "blank identifier");
        if (!ids.emplace(p.id.trimmed(), list.size() - 1).second)
            fail(pat, "duplicate identifier " + detail::quoted(p.id.trimmed()));
        object(kProfile, p, pat);
    }
}

void Reader::profile_values(Profile& p, const JsonPath& at)
{
    const Column& c = *column_;
    ColumnState& state = column_state_;
    const bool composition = state.composition;
    const std::size_t index =
        static_cast<std::size_t>(&p - (composition ? c.compositions : c.profiles).data());
    const auto stages = static_cast<std::size_t>(c.stages);
    if (!composition) {
        if (state.stages_known)
            reserve(p.values, stages, in_.remaining());
        const std::size_t n = numbers(p.values, at);
        if (state.stages_known)
            expect_count(n, stages, at, "values", "stages");
        else
            state.unchecked.push_back({false, index, n, true, false, {}});
        return;
    }
    // Rows of one value per component, one row per stage; what is not known
    // yet is checked at the column's end.
    const bool widths_known = state.components_known;
    const std::size_t width = c.components.size();
    if (state.stages_known && widths_known)
        reserve(p.values, stages * width, in_.remaining());
    ColumnState::Unchecked later{true, index, 0, !state.stages_known, !widths_known, {}};
    const std::size_t rows = array(at, [&](const JsonPath& row) {
        const std::size_t length = numbers(p.values, row);
        if (widths_known)
            expect_count(length, width, row, "values", "components");
        else
            later.lengths.push_back(length);
    });
    if (state.stages_known)
        expect_count(rows, stages, at, "rows", "stages");
    later.count = rows;
    if (later.stages || later.widths)
        state.unchecked.push_back(std::move(later));
}

void Reader::tray_report(Column& c, const JsonPath& at)
{
    object(kTrayReport, c, at);
    const JsonPath sets = at.member("sets");
    for (const std::size_t i : column_state_.unchecked_sets) {
        const JsonPath set = sets.element(i);
        expect_count(c.tray_sets[i].values.size(), c.tray_stages.size(), set.member("values"),
                     "values", "tray report stages");
    }
}

void Reader::tray_set(Column& c, const JsonPath& at)
{
    array(at, [&](const JsonPath& e) {
        TraySet& s = c.tray_sets.emplace_back();
        s.label = PropertyLabel{}; // every text blank
        object(kTraySet, s, e);
        if (column_state_.tray_stages_known)
            expect_count(s.values.size(), c.tray_stages.size(), e.member("values"), "values",
                         "tray report stages");
        else
            column_state_.unchecked_sets.push_back(c.tray_sets.size() - 1);
    });
}

bool read(Input& input, Document& doc, std::string& reason)
{
    doc = Document{};
    Lexer lexer(input, reason);
    Reader reader(lexer, reason);
    try {
        reader.document(doc);
        return true;
    } catch (const Fault&) {
        doc = Document{};
        return false;
    }
}

} // namespace

bool parse_document(std::string_view text, Document& doc, std::string& reason)
{
    Input input(text);
    return read(input, doc, reason);
}

bool read_document(const fs::path& path, Document& doc, std::string& reason, std::size_t chunk)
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
    std::FILE* f = simdata::open_for_reading(path);
    if (f == nullptr) {
        reason = "cannot open " + shown + " for reading";
        return false;
    }
    // Read a window at a time: the document is never in memory whole, and
    // the pages of one small buffer are touched again and again.
    std::vector<char> buffer(std::max<std::size_t>(chunk, 1));
    const std::uintmax_t size = fs::is_regular_file(status) ? fs::file_size(path, ec) : 0;
    Input input(f, buffer, ec ? 0 : static_cast<std::size_t>(size));
    const bool read_whole = read(input, doc, reason);
    const bool failed = input.failed();
    std::fclose(f);
    if (failed) {
        doc = Document{};
        reason = "cannot read " + shown;
        return false;
    }
    return read_whole;
}

} // namespace toolkit::detail
