#include "summary_document.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <system_error>
#include <unordered_map>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace toolkit::detail {
namespace {

using Value = rapidjson::Value;

// Where in the document a value sits. Built on the stack as the reader
// descends and only turned into text when something is wrong, so a valid
// document costs no string work for paths.
struct Path {
    const Path* parent = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool is_index = false;

    Path member(std::string_view name) const { return {this, name, 0, false}; }
    Path element(std::size_t i) const { return {this, {}, i, true}; }
};

std::string_view name_of(const Value& v)
{
    return {v.GetString(), v.GetStringLength()};
}

// A document text as a reason shows it: on one line (control characters
// escaped) and short, however long the text in the document is.
std::string shown(std::string_view text, std::size_t limit = 64)
{
    std::size_t n = std::min(text.size(), limit);
    // Never cut a UTF-8 sequence in two: back up to the start of the character.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::string out;
    out.reserve(n + 8);
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : text.substr(0, n)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    if (n < text.size())
        out += "...";
    return out;
}

std::string quoted(std::string_view text, std::size_t limit = 64)
{
    std::string q = "\"";
    q += shown(text, limit);
    q += '"';
    return q;
}

void append_path(std::string& out, const Path* p)
{
    if (p == nullptr)
        return;
    append_path(out, p->parent);
    if (p->is_index) {
        out += '[';
        out += std::to_string(p->index);
        out += ']';
    } else if (!p->key.empty() || p->parent != nullptr) {
        if (!out.empty())
            out += '.';
        out += shown(p->key);
    }
}

template <std::size_t W> Text<W> blank_text()
{
    Text<W> t;
    t.chars.fill(' ');
    return t;
}

template <std::size_t W> Text<W> make_text(std::string_view s)
{
    Text<W> t = blank_text<W>();
    if (!s.empty())
        std::memcpy(t.chars.data(), s.data(), std::min(s.size(), W));
    return t;
}

// One member an object may have; `value` is set while reading the object.
struct Member {
    std::string_view name;
    bool required;
    const Value* value = nullptr;
};

class Reader {
  public:
    explicit Reader(std::string& reason) : reason_(reason) {}

    bool document(const Value& root, Document& doc);

  private:
    std::string& reason_;
    std::unordered_map<std::string_view, std::size_t> stream_index_;

    bool fail(const Path& at, std::string_view problem)
    {
        reason_.clear();
        append_path(reason_, &at);
        if (reason_.empty())
            reason_ = "document";
        reason_ += ": ";
        reason_ += problem;
        return false;
    }

    bool members(const Value& v, const Path& at, std::span<Member> allowed)
    {
        if (!v.IsObject())
            return fail(at, "expected an object");
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            const std::string_view name = name_of(m->name);
            auto it = std::find_if(allowed.begin(), allowed.end(),
                                   [&](const Member& a) { return a.name == name; });
            if (it == allowed.end())
                return fail(at.member(name), "unknown member");
            if (it->value != nullptr)
                return fail(at.member(name), "member given twice");
            it->value = &m->value;
        }
        for (const Member& a : allowed)
            if (a.required && a.value == nullptr)
                return fail(at, "missing member " + quoted(a.name));
        return true;
    }

    template <std::size_t W> bool text(const Value* v, const Path& at, Text<W>& out)
    {
        if (v == nullptr) {
            out = blank_text<W>();
            return true;
        }
        if (!v->IsString())
            return fail(at, "expected a text");
        const std::string_view s = name_of(*v);
        if (s.size() > W)
            return fail(at, quoted(s) + " has " + std::to_string(s.size()) +
                                " characters, at most " + std::to_string(W) + " allowed");
        // Texts end up in fixed-width fields and one-line reports; a control
        // character (a NUL above all) would cut or break them downstream.
        if (std::any_of(s.begin(), s.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return fail(at, "control character in text");
        out = make_text<W>(s);
        return true;
    }

    // A text of at most `limit` bytes kept as it is, not in a fixed-width field.
    bool long_text(const Value& v, const Path& at, std::size_t limit, std::string& out)
    {
        if (!v.IsString())
            return fail(at, "expected a text");
        const std::string_view s = name_of(v);
        if (s.size() > limit)
            return fail(at, quoted(s) + " has " + std::to_string(s.size()) + " bytes, at most " +
                                std::to_string(limit) + " allowed");
        if (std::any_of(s.begin(), s.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return fail(at, "control character in text");
        out.assign(s);
        return true;
    }

    template <std::size_t W> bool identifier(const Value* v, const Path& at, Text<W>& out)
    {
        if (!text(v, at, out))
            return false;
        if (out.trimmed().empty())
            return fail(at, "blank identifier");
        return true;
    }

    bool number(const Value& v, const Path& at, double& out)
    {
        if (!v.IsNumber())
            return fail(at, "expected a number");
        out = v.GetDouble();
        if (!std::isfinite(out))
            return fail(at, "non-finite number");
        return true;
    }

    bool integer(const Value& v, const Path& at, i32& out)
    {
        if (!v.IsNumber() || v.IsDouble())
            return fail(at, "expected an integer");
        if (!v.IsInt())
            return fail(at, "integer out of range");
        out = v.GetInt();
        return true;
    }

    bool count(const Value& v, const Path& at, i32& out)
    {
        if (!integer(v, at, out))
            return false;
        if (out < 0)
            return fail(at, "negative count " + std::to_string(out));
        return true;
    }

    const Value* array(const Value& v, const Path& at)
    {
        if (!v.IsArray()) {
            fail(at, "expected an array");
            return nullptr;
        }
        return &v;
    }

    // `values` holding exactly `expected` numbers; `what` names where the
    // expected count comes from.
    bool numbers(const Value& v, const Path& at, std::size_t expected, std::string_view what,
                 std::vector<double>& out)
    {
        if (!array(v, at))
            return false;
        const std::size_t n = v.Size();
        if (n != expected)
            return fail(at, std::to_string(n) + " values, expected " + std::to_string(expected) +
                                " (" + std::string(what) + ")");
        // Backed by n actual elements; grown geometrically, since composition
        // rows append to one vector row by row.
        if (out.capacity() < out.size() + n)
            out.reserve(std::max(out.size() + n, 2 * out.capacity()));
        for (std::size_t i = 0; i < n; ++i) {
            double x = 0;
            if (!number(v[static_cast<rapidjson::SizeType>(i)], at.element(i), x))
                return false;
            out.push_back(x);
        }
        return true;
    }

    bool stream(const Value& v, const Path& at, Stream& s);
    bool property(const Value& v, const Path& at, StreamProperty& p);
    bool block(const Value& v, const Path& at, Block& b);
    bool ports(const Value& v, const Path& at, std::vector<Port>& out);
    bool column(const Value& v, const Path& at, Column& c);
    bool profiles(const Value& v, const Path& at, const Column& c, bool composition,
                  std::vector<Profile>& out);
    bool tray_report(const Value& v, const Path& at, Column& c);
};

bool Reader::document(const Value& root, Document& doc)
{
    const Path top;
    if (!root.IsObject())
        return fail(top, "expected an object");
    // The format number first: a later version's document should be refused
    // for its version, not for whatever member it added.
    if (auto f = root.FindMember("summary_format"); f != root.MemberEnd()) {
        i32 format = 0;
        if (!integer(f->value, top.member("summary_format"), format))
            return false;
        if (format != 1)
            return fail(top.member("summary_format"),
                        std::to_string(format) + " is not a format this version reads (1)");
    }
    Member m[] = {{"summary_format", true}, {"run_id", true},  {"date", true},  {"title", false},
                  {"description", false},   {"streams", true}, {"blocks", true}};
    if (!members(root, top, m))
        return false;
    if (!text(m[1].value, top.member("run_id"), doc.run_id) ||
        !text(m[2].value, top.member("date"), doc.date) ||
        !text(m[3].value, top.member("title"), doc.title) ||
        !text(m[4].value, top.member("description"), doc.description))
        return false;

    const Path streams_at = top.member("streams");
    const Value* streams = array(*m[5].value, streams_at);
    if (streams == nullptr)
        return false;
    doc.streams.resize(streams->Size());
    stream_index_.reserve(streams->Size());
    for (rapidjson::SizeType i = 0; i < streams->Size(); ++i) {
        const Path at = streams_at.element(i);
        if (!stream((*streams)[i], at, doc.streams[i]))
            return false;
        const std::string_view id = doc.streams[i].id.trimmed();
        if (auto [it, fresh] = stream_index_.emplace(id, i); !fresh)
            return fail(at.member("id"), "duplicate identifier " + quoted(id) + " (also streams[" +
                                             std::to_string(it->second) + "])");
    }

    const Path blocks_at = top.member("blocks");
    const Value* blocks = array(*m[6].value, blocks_at);
    if (blocks == nullptr)
        return false;
    doc.blocks.resize(blocks->Size());
    std::unordered_map<std::string_view, std::size_t> block_index;
    block_index.reserve(blocks->Size());
    for (rapidjson::SizeType i = 0; i < blocks->Size(); ++i) {
        const Path at = blocks_at.element(i);
        if (!block((*blocks)[i], at, doc.blocks[i]))
            return false;
        const std::string_view id = doc.blocks[i].id.trimmed();
        if (auto [it, fresh] = block_index.emplace(id, i); !fresh)
            return fail(at.member("id"), "duplicate identifier " + quoted(id) + " (also blocks[" +
                                             std::to_string(it->second) + "])");
    }
    return true;
}

bool Reader::stream(const Value& v, const Path& at, Stream& s)
{
    Member m[] = {{"id", true}, {"type", true}, {"properties", true}};
    if (!members(v, at, m) || !identifier(m[0].value, at.member("id"), s.id) ||
        !text(m[1].value, at.member("type"), s.type))
        return false;
    const Path props_at = at.member("properties");
    const Value* props = array(*m[2].value, props_at);
    if (props == nullptr)
        return false;
    s.properties.resize(props->Size());
    for (rapidjson::SizeType i = 0; i < props->Size(); ++i)
        if (!property((*props)[i], props_at.element(i), s.properties[i]))
            return false;
    return true;
}

bool Reader::property(const Value& v, const Path& at, StreamProperty& p)
{
    Member m[] = {{"name", true},       {"phase", false},     {"basis", false},
                  {"component", false}, {"qualifier", false}, {"qualifier4", false},
                  {"value", true},      {"desc", false},      {"units", false}};
    return members(v, at, m) && text(m[0].value, at.member("name"), p.name) &&
           text(m[1].value, at.member("phase"), p.phase) &&
           text(m[2].value, at.member("basis"), p.basis) &&
           text(m[3].value, at.member("component"), p.component) &&
           text(m[4].value, at.member("qualifier"), p.qualifier) &&
           text(m[5].value, at.member("qualifier4"), p.qualifier4) &&
           number(*m[6].value, at.member("value"), p.value) &&
           text(m[7].value, at.member("desc"), p.desc) &&
           text(m[8].value, at.member("units"), p.units);
}

bool Reader::block(const Value& v, const Path& at, Block& b)
{
    Member m[] = {{"id", true},           {"type", true},    {"inlets", true}, {"outlets", true},
                  {"pumparounds", false}, {"column", false}, {"name", false}};
    if (!members(v, at, m) || !identifier(m[0].value, at.member("id"), b.id) ||
        !text(m[1].value, at.member("type"), b.type) ||
        !ports(*m[2].value, at.member("inlets"), b.inlets) ||
        !ports(*m[3].value, at.member("outlets"), b.outlets))
        return false;
    b.name.clear();
    if (m[6].value != nullptr && !long_text(*m[6].value, at.member("name"), 200, b.name))
        return false;
    b.pumparounds = 0;
    if (m[4].value != nullptr && !count(*m[4].value, at.member("pumparounds"), b.pumparounds))
        return false;
    if (m[5].value != nullptr) {
        b.column.emplace();
        if (!column(*m[5].value, at.member("column"), *b.column))
            return false;
    }
    return true;
}

bool Reader::ports(const Value& v, const Path& at, std::vector<Port>& out)
{
    if (!array(v, at))
        return false;
    out.resize(v.Size());
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        const Path pat = at.element(i);
        Member m[] = {{"stream", true}, {"port", false}, {"stage", false}, {"info", false}};
        if (!members(v[i], pat, m))
            return false;
        Port& p = out[i];
        const Path sat = pat.member("stream");
        if (!m[0].value->IsString())
            return fail(sat, "expected a text");
        const std::string_view id = trim_blanks(name_of(*m[0].value));
        auto it = stream_index_.find(id);
        if (it == stream_index_.end())
            return fail(sat, "unknown stream " + quoted(id));
        p.stream = it->second;
        p.stage = 0;
        p.info = 0;
        if (!text(m[1].value, pat.member("port"), p.label) ||
            (m[2].value != nullptr && !integer(*m[2].value, pat.member("stage"), p.stage)) ||
            (m[3].value != nullptr && !integer(*m[3].value, pat.member("info"), p.info)))
            return false;
    }
    return true;
}

bool Reader::column(const Value& v, const Path& at, Column& c)
{
    Member m[] = {{"stages", true},    {"components", false},   {"property_catalogue", false},
                  {"profiles", false}, {"compositions", false}, {"tray_report", false}};
    if (!members(v, at, m) || !count(*m[0].value, at.member("stages"), c.stages))
        return false;

    if (m[1].value != nullptr) {
        const Path cat = at.member("components");
        if (!array(*m[1].value, cat))
            return false;
        const Value& comps = *m[1].value;
        c.components.resize(comps.Size());
        // A hash, not a pairwise comparison: the list is as long as the
        // document makes it.
        std::unordered_map<std::string_view, rapidjson::SizeType> seen;
        seen.reserve(comps.Size());
        for (rapidjson::SizeType i = 0; i < comps.Size(); ++i) {
            if (!identifier(&comps[i], cat.element(i), c.components[i]))
                return false;
            if (auto [it, fresh] = seen.emplace(c.components[i].trimmed(), i); !fresh)
                return fail(cat.element(i),
                            "duplicate identifier " + quoted(c.components[i].trimmed()) +
                                " (also components[" + std::to_string(it->second) + "])");
        }
    }

    if (m[2].value != nullptr) {
        const Path cat = at.member("property_catalogue");
        if (!array(*m[2].value, cat))
            return false;
        const Value& entries = *m[2].value;
        c.catalogue.resize(entries.Size());
        for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
            const Path eat = cat.element(i);
            Member e[] = {{"code", true}, {"name", true}};
            if (!members(entries[i], eat, e) ||
                !integer(*e[0].value, eat.member("code"), c.catalogue[i].code) ||
                !text(e[1].value, eat.member("name"), c.catalogue[i].name))
                return false;
        }
    }

    if (m[3].value != nullptr &&
        !profiles(*m[3].value, at.member("profiles"), c, false, c.profiles))
        return false;
    if (m[4].value != nullptr &&
        !profiles(*m[4].value, at.member("compositions"), c, true, c.compositions))
        return false;
    if (m[5].value != nullptr && !tray_report(*m[5].value, at.member("tray_report"), c))
        return false;
    return true;
}

bool Reader::profiles(const Value& v, const Path& at, const Column& c, bool composition,
                      std::vector<Profile>& out)
{
    if (!v.IsObject())
        return fail(at, "expected an object");
    out.resize(v.MemberCount());
    std::unordered_map<std::string_view, std::size_t> seen;
    seen.reserve(v.MemberCount());
    std::size_t k = 0;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it, ++k) {
        const std::string_view key = name_of(it->name);
        const Path pat = at.member(key);
        Profile& p = out[k];
        // The key is the identifier a request names, so it obeys the
        // request's width.
        if (!identifier(&it->name, pat, p.id))
            return false;
        if (!seen.emplace(p.id.trimmed(), k).second)
            return fail(pat, "duplicate identifier " + quoted(p.id.trimmed()));
        Member m[] = {{"desc", false}, {"units", false}, {"values", true}};
        if (!members(it->value, pat, m) || !text(m[0].value, pat.member("desc"), p.desc) ||
            !text(m[1].value, pat.member("units"), p.units))
            return false;
        const Path vat = pat.member("values");
        if (!composition) {
            if (!numbers(*m[2].value, vat, static_cast<std::size_t>(c.stages), "stages", p.values))
                return false;
            continue;
        }
        const Value& rows = *m[2].value;
        if (!array(rows, vat))
            return false;
        if (rows.Size() != static_cast<std::size_t>(c.stages))
            return fail(vat, std::to_string(rows.Size()) + " rows, expected " +
                                 std::to_string(c.stages) + " (stages)");
        // No reserve from stages x components: a row count and a component
        // list of real elements can still multiply to far more than the file
        // holds, and the first short row stops the reading.
        for (rapidjson::SizeType r = 0; r < rows.Size(); ++r)
            if (!numbers(rows[r], vat.element(r), c.components.size(), "components", p.values))
                return false;
    }
    return true;
}

bool Reader::tray_report(const Value& v, const Path& at, Column& c)
{
    Member m[] = {{"stages", true}, {"sets", true}};
    if (!members(v, at, m))
        return false;
    const Path sat = at.member("stages");
    if (!array(*m[0].value, sat))
        return false;
    const Value& stages = *m[0].value;
    c.tray_stages.resize(stages.Size());
    for (rapidjson::SizeType i = 0; i < stages.Size(); ++i)
        if (!integer(stages[i], sat.element(i), c.tray_stages[i]))
            return false;

    const Path setsat = at.member("sets");
    if (!array(*m[1].value, setsat))
        return false;
    const Value& sets = *m[1].value;
    c.tray_sets.resize(sets.Size());
    for (rapidjson::SizeType i = 0; i < sets.Size(); ++i) {
        const Path pat = setsat.element(i);
        TraySet& s = c.tray_sets[i];
        Member f[] = {{"name", true},       {"qualifier", false},  {"phase", false},
                      {"component", false}, {"qualifier4", false}, {"basis", false},
                      {"desc", false},      {"units", false},      {"values", true}};
        if (!members(sets[i], pat, f) || !text(f[0].value, pat.member("name"), s.name) ||
            !text(f[1].value, pat.member("qualifier"), s.qualifier) ||
            !text(f[2].value, pat.member("phase"), s.phase) ||
            !text(f[3].value, pat.member("component"), s.component) ||
            !text(f[4].value, pat.member("qualifier4"), s.qualifier4) ||
            !text(f[5].value, pat.member("basis"), s.basis) ||
            !text(f[6].value, pat.member("desc"), s.desc) ||
            !text(f[7].value, pat.member("units"), s.units) ||
            !numbers(*f[8].value, pat.member("values"), c.tray_stages.size(), "tray report stages",
                     s.values))
            return false;
    }
    return true;
}

// Line and column of a byte offset, for people who open the file in an editor.
std::string line_and_column(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t nl = before.rfind('\n');
    const std::size_t col = nl == std::string_view::npos ? offset + 1 : offset - nl;
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Scratch memory of one parse: the in-place copy of the text and the parse
// tree. One mapping that the kernel may back with huge pages: touching a few
// megabytes page by page costs more than parsing them.
class Scratch {
  public:
    explicit Scratch(std::size_t size) : size_(size)
    {
#if !defined(_WIN32) && defined(MAP_ANONYMOUS)
        void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) {
            data_ = static_cast<char*>(p);
            mapped_ = true;
#ifdef MADV_HUGEPAGE
            ::madvise(p, size_, MADV_HUGEPAGE);
#endif
            return;
        }
#endif
        owned_ = std::make_unique<char[]>(size_);
        data_ = owned_.get();
    }
    ~Scratch()
    {
#ifndef _WIN32
        if (mapped_)
            ::munmap(data_, size_);
#endif
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    char* data()
    {
        return data_;
    }
    std::size_t size() const
    {
        return size_;
    }

  private:
    std::size_t size_;
    char* data_ = nullptr;
    bool mapped_ = false;
    std::unique_ptr<char[]> owned_;
};

} // namespace

namespace {

// Parses the text that lies at the start of `scratch` (`length` bytes, with
// room for four more after it) in place. `original` gives the text as it was,
// for the line and column of a syntax error, since parsing in place rewrites
// escaped strings.
bool parse_scratch(Scratch& scratch, std::size_t length,
                   const std::function<std::string()>& original, Document& doc, std::string& reason)
{
    char* const text = scratch.data();
    // Editors on Windows like to begin UTF-8 files with a byte order mark.
    std::size_t start = 0;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        start = 3;
    // The encoding check reads every byte a UTF-8 lead byte announces, NULs
    // included: a text ending in a lead byte would have it read past the end,
    // so the text ends in four NULs.
    std::memset(text + length, 0, 4);
    // Iterative, so that a deeply nested file cannot exhaust the call stack.
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag |
                               rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNanAndInfFlag | rapidjson::kParseInsituFlag;
    const auto syntax_error = [&](std::size_t offset, rapidjson::ParseErrorCode code) {
        reason = "JSON syntax error at byte offset " + std::to_string(offset) + " (" +
                 line_and_column(original(), offset) + "): " + rapidjson::GetParseError_En(code);
        return false;
    };
    // The tree's first chunk follows the text in the same scratch area; a tree
    // that needs more takes ordinary chunks.
    const std::size_t copy_size = (length + 4 + 15) / 16 * 16;
    rapidjson::MemoryPoolAllocator<> pool(text + copy_size, scratch.size() - copy_size);
    // Parsed up to the end of the root value only, and the rest checked here:
    // RapidJSON takes a NUL byte for the end of the text, so a document
    // followed by NULs and anything else would otherwise pass.
    rapidjson::InsituStringStream in(text + start);
    rapidjson::Document dom(&pool);
    dom.ParseStream<flags | rapidjson::kParseStopWhenDoneFlag>(in);
    if (dom.HasParseError())
        return syntax_error(start + dom.GetErrorOffset(), dom.GetParseError());
    // The bytes after the root value were not touched by the parser.
    const std::string_view rest(text + start + in.Tell(), length - start - in.Tell());
    if (const std::size_t end = rest.find_first_not_of(" \t\r\n"); end != std::string_view::npos)
        return syntax_error(start + in.Tell() + end, rapidjson::kParseErrorDocumentRootNotSingular);
    doc = Document{};
    Reader reader(reason);
    if (!reader.document(dom, doc)) {
        doc = Document{};
        return false;
    }
    return true;
}

// Room for a text of `length` bytes and the parse tree of a typical document.
std::size_t scratch_size(std::size_t length)
{
    return (length + 4 + 15) / 16 * 16 + 4 * length + 4096;
}

} // namespace

bool parse_document(std::string_view text, Document& doc, std::string& reason)
{
    Scratch scratch(scratch_size(text.size()));
    std::memcpy(scratch.data(), text.data(), text.size());
    return parse_scratch(
        scratch, text.size(), [text] { return std::string(text); }, doc, reason);
}

bool read_document(const std::filesystem::path& path, Document& doc, std::string& reason)
{
    // The whole path: it is the user's own, and its end names the file.
    const std::string shown =
        quoted(reinterpret_cast<const char*>(path.u8string().c_str()), std::string_view::npos);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        reason = "cannot open " + shown + ": no such file";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        reason = "cannot open " + shown + ": it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open " + shown + " for reading";
        return false;
    }
    // Read straight into the scratch area the text is parsed in. The size is a
    // hint only (a file may change under us); what counts is what was read.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::size_t capacity = size > 0 && in ? static_cast<std::size_t>(size) : 4096;
    in.clear();
    auto scratch = std::make_unique<Scratch>(scratch_size(capacity));
    std::size_t length = 0;
    for (;;) {
        in.read(scratch->data() + length, static_cast<std::streamsize>(capacity - length));
        length += static_cast<std::size_t>(in.gcount());
        if (length < capacity || in.peek() == std::char_traits<char>::eof())
            break;
        // The file grew: a larger area, the text read so far moved into it.
        capacity *= 2;
        auto larger = std::make_unique<Scratch>(scratch_size(capacity));
        std::memcpy(larger->data(), scratch->data(), length);
        scratch = std::move(larger);
    }
    if (in.bad()) {
        reason = "cannot read " + shown;
        return false;
    }
    const auto original = [&path] {
        std::ifstream again(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>());
    };
    return parse_scratch(*scratch, length, original, doc, reason);
}

} // namespace toolkit::detail
