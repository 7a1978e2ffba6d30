#include "summary_document.h"

#include "document_stream.h"
#include "file_text.h"
#include "json_number.h"
#include "reason_text.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace toolkit::detail {
namespace {

using Value = rapidjson::Value;
using Path = JsonPath;

std::string_view name_of(const Value& v)
{
    return {v.GetString(), v.GetStringLength()};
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

struct MemberRule {
    std::string_view name;
    bool required;
};

// The members an object may have, and after Reader::members has checked the
// object, its values by name.
class Members {
  public:
    Members(std::initializer_list<MemberRule> declared) : n_(declared.size())
    {
        if (n_ > slots_.size())
            throw std::logic_error("too many members declared");
        std::size_t i = 0;
        for (const MemberRule& m : declared)
            slots_[i++] = {m.name, m.required, nullptr};
    }

    /// The value of member `name`, or null when the object lacks it.
    const Value* get(std::string_view name) const { return slot(name).value; }
    /// The value of required member `name`.
    const Value& operator[](std::string_view name) const
    {
        const Slot& s = slot(name);
        if (!s.required)
            throw std::logic_error("optional member read as required");
        return *s.value;
    }

  private:
    friend class Reader;
    struct Slot {
        std::string_view name;
        bool required = false;
        const Value* value = nullptr;
    };
    std::array<Slot, 10> slots_;
    std::size_t n_;

    std::span<Slot> slots() { return {slots_.data(), n_}; }
    const Slot& slot(std::string_view name) const
    {
        for (std::size_t i = 0; i < n_; ++i)
            if (slots_[i].name == name)
                return slots_[i];
        // A misspelt name in the reader, not in the document.
        throw std::logic_error("member not declared: " + std::string(name));
    }
};

class Reader {
  public:
    explicit Reader(std::string& reason) : reason_(reason) {}

    bool document(const Value& root, Document& doc);

  private:
    std::string& reason_;
    std::unordered_map<std::string_view, std::size_t> stream_index_;
    std::optional<LabelTable> labels_;

    bool fail(const Path& at, std::string_view problem)
    {
        reason_ = at.text();
        if (reason_.empty())
            reason_ = "document";
        reason_ += ": ";
        reason_ += problem;
        return false;
    }

    bool members(const Value& v, const Path& at, Members& m)
    {
        if (!v.IsObject())
            return fail(at, "expected an object");
        const std::span<Members::Slot> allowed = m.slots();
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            const std::string_view name = name_of(it->name);
            auto slot = std::find_if(allowed.begin(), allowed.end(),
                                     [&](const Members::Slot& a) { return a.name == name; });
            if (slot == allowed.end())
                return fail(at.member(name), "unknown member");
            if (slot->value != nullptr)
                return fail(at.member(name), "member given twice");
            slot->value = &it->value;
        }
        for (const Members::Slot& a : allowed)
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

    // Member `name` of the checked object `m` at `at`: an optional text (blank
    // when left out), an identifier, a required number.
    template <std::size_t W>
    bool text(const Members& m, std::string_view name, const Path& at, Text<W>& out)
    {
        return text(m.get(name), at.member(name), out);
    }
    template <std::size_t W>
    bool identifier(const Members& m, std::string_view name, const Path& at, Text<W>& out)
    {
        return identifier(m.get(name), at.member(name), out);
    }
    bool number(const Members& m, std::string_view name, const Path& at, double& out)
    {
        return number(m[name], at.member(name), out);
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
    Members m = {{"summary_format", true}, {"run_id", true},  {"date", true},  {"title", false},
                 {"description", false},   {"streams", true}, {"blocks", true}};
    if (!members(root, top, m))
        return false;
    if (!text(m, "run_id", top, doc.run_id) || !text(m, "date", top, doc.date) ||
        !text(m, "title", top, doc.title) || !text(m, "description", top, doc.description))
        return false;

    const Path streams_at = top.member("streams");
    const Value* streams = array(m["streams"], streams_at);
    if (streams == nullptr)
        return false;
    doc.streams.resize(streams->Size());
    stream_index_.reserve(streams->Size());
    labels_.emplace(doc.labels);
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
    const Value* blocks = array(m["blocks"], blocks_at);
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
    Members m = {{"id", true}, {"type", true}, {"properties", true}};
    if (!members(v, at, m) || !identifier(m, "id", at, s.id) || !text(m, "type", at, s.type))
        return false;
    const Path props_at = at.member("properties");
    const Value* props = array(m["properties"], props_at);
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
    Members m = {{"name", true},       {"phase", false},     {"basis", false},
                 {"component", false}, {"qualifier", false}, {"qualifier4", false},
                 {"value", true},      {"desc", false},      {"units", false}};
    PropertyLabel l;
    if (!members(v, at, m) || !text(m, "name", at, l.name) || !text(m, "phase", at, l.phase) ||
        !text(m, "basis", at, l.basis) || !text(m, "component", at, l.component) ||
        !text(m, "qualifier", at, l.qualifier) || !text(m, "qualifier4", at, l.qualifier4) ||
        !number(m, "value", at, p.value) || !text(m, "desc", at, l.desc) ||
        !text(m, "units", at, l.units))
        return false;
    p.label = labels_->index(l);
    return true;
}

bool Reader::block(const Value& v, const Path& at, Block& b)
{
    Members m = {{"id", true},           {"type", true},    {"inlets", true}, {"outlets", true},
                 {"pumparounds", false}, {"column", false}, {"name", false}};
    if (!members(v, at, m) || !identifier(m, "id", at, b.id) || !text(m, "type", at, b.type) ||
        !ports(m["inlets"], at.member("inlets"), b.inlets) ||
        !ports(m["outlets"], at.member("outlets"), b.outlets))
        return false;
    b.name.clear();
    if (const Value* name = m.get("name");
        name != nullptr && !long_text(*name, at.member("name"), 200, b.name))
        return false;
    b.pumparounds = 0;
    if (const Value* n = m.get("pumparounds");
        n != nullptr && !count(*n, at.member("pumparounds"), b.pumparounds))
        return false;
    if (const Value* column_value = m.get("column")) {
        b.column.emplace();
        if (!column(*column_value, at.member("column"), *b.column))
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
        Members m = {{"stream", true}, {"port", false}, {"stage", false}, {"info", false}};
        if (!members(v[i], pat, m))
            return false;
        Port& p = out[i];
        const Path sat = pat.member("stream");
        const Value& stream = m["stream"];
        if (!stream.IsString())
            return fail(sat, "expected a text");
        const std::string_view id = trim_blanks(name_of(stream));
        auto it = stream_index_.find(id);
        if (it == stream_index_.end())
            return fail(sat, "unknown stream " + quoted(id));
        p.stream = it->second;
        p.stage = 0;
        p.info = 0;
        const Value* stage = m.get("stage");
        const Value* info = m.get("info");
        if (!text(m, "port", pat, p.label) ||
            (stage != nullptr && !integer(*stage, pat.member("stage"), p.stage)) ||
            (info != nullptr && !integer(*info, pat.member("info"), p.info)))
            return false;
    }
    return true;
}

bool Reader::column(const Value& v, const Path& at, Column& c)
{
    Members m = {{"stages", true},    {"components", false},   {"property_catalogue", false},
                 {"profiles", false}, {"compositions", false}, {"tray_report", false}};
    if (!members(v, at, m) || !count(m["stages"], at.member("stages"), c.stages))
        return false;

    if (const Value* comps = m.get("components")) {
        const Path cat = at.member("components");
        if (!array(*comps, cat))
            return false;
        c.components.resize(comps->Size());
        // A hash, not a pairwise comparison: the list is as long as the
        // document makes it.
        std::unordered_map<std::string_view, rapidjson::SizeType> seen;
        seen.reserve(comps->Size());
        for (rapidjson::SizeType i = 0; i < comps->Size(); ++i) {
            if (!identifier(&(*comps)[i], cat.element(i), c.components[i]))
                return false;
            if (auto [it, fresh] = seen.emplace(c.components[i].trimmed(), i); !fresh)
                return fail(cat.element(i),
                            "duplicate identifier " + quoted(c.components[i].trimmed()) +
                                " (also components[" + std::to_string(it->second) + "])");
        }
    }

    if (const Value* entries = m.get("property_catalogue")) {
        const Path cat = at.member("property_catalogue");
        if (!array(*entries, cat))
            return false;
        c.catalogue.resize(entries->Size());
        for (rapidjson::SizeType i = 0; i < entries->Size(); ++i) {
            const Path eat = cat.element(i);
            Members e = {{"code", true}, {"name", true}};
            if (!members((*entries)[i], eat, e) ||
                !integer(e["code"], eat.member("code"), c.catalogue[i].code) ||
                !text(e, "name", eat, c.catalogue[i].name))
                return false;
        }
    }

    if (const Value* p = m.get("profiles");
        p != nullptr && !profiles(*p, at.member("profiles"), c, false, c.profiles))
        return false;
    if (const Value* p = m.get("compositions");
        p != nullptr && !profiles(*p, at.member("compositions"), c, true, c.compositions))
        return false;
    if (const Value* t = m.get("tray_report");
        t != nullptr && !tray_report(*t, at.member("tray_report"), c))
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
        Members m = {{"desc", false}, {"units", false}, {"values", true}};
        if (!members(it->value, pat, m) || !text(m, "desc", pat, p.desc) ||
            !text(m, "units", pat, p.units))
            return false;
        const Path vat = pat.member("values");
        const Value& values = m["values"];
        if (!composition) {
            if (!numbers(values, vat, static_cast<std::size_t>(c.stages), "stages", p.values))
                return false;
            continue;
        }
        if (!array(values, vat))
            return false;
        if (values.Size() != static_cast<std::size_t>(c.stages))
            return fail(vat, std::to_string(values.Size()) + " rows, expected " +
                                 std::to_string(c.stages) + " (stages)");
        // No reserve from stages x components: a row count and a component
        // list of real elements can still multiply to far more than the file
        // holds, and the first short row stops the reading.
        for (rapidjson::SizeType r = 0; r < values.Size(); ++r)
            if (!numbers(values[r], vat.element(r), c.components.size(), "components", p.values))
                return false;
    }
    return true;
}

bool Reader::tray_report(const Value& v, const Path& at, Column& c)
{
    Members m = {{"stages", true}, {"sets", true}};
    if (!members(v, at, m))
        return false;
    const Path sat = at.member("stages");
    const Value& stages = m["stages"];
    if (!array(stages, sat))
        return false;
    c.tray_stages.resize(stages.Size());
    for (rapidjson::SizeType i = 0; i < stages.Size(); ++i)
        if (!integer(stages[i], sat.element(i), c.tray_stages[i]))
            return false;

    const Path setsat = at.member("sets");
    const Value& sets = m["sets"];
    if (!array(sets, setsat))
        return false;
    c.tray_sets.resize(sets.Size());
    for (rapidjson::SizeType i = 0; i < sets.Size(); ++i) {
        const Path pat = setsat.element(i);
        TraySet& s = c.tray_sets[i];
        Members f = {{"name", true},       {"qualifier", false},  {"phase", false},
                     {"component", false}, {"qualifier4", false}, {"basis", false},
                     {"desc", false},      {"units", false},      {"values", true}};
        if (!members(sets[i], pat, f) || !text(f, "name", pat, s.name) ||
            !text(f, "qualifier", pat, s.qualifier) || !text(f, "phase", pat, s.phase) ||
            !text(f, "component", pat, s.component) || !text(f, "qualifier4", pat, s.qualifier4) ||
            !text(f, "basis", pat, s.basis) || !text(f, "desc", pat, s.desc) ||
            !text(f, "units", pat, s.units) ||
            !numbers(f["values"], pat.member("values"), c.tray_stages.size(), "tray report stages",
                     s.values))
            return false;
    }
    return true;
}

} // namespace

std::uint32_t LabelTable::index(const PropertyLabel& label, std::uint32_t hint)
{
    if (hint < labels_.size() && labels_[hint] == label)
        return hint;
    static_assert(sizeof(PropertyLabel) == 12 + 8 + 8 + 8 + 4 + 4 + 12 + 16, "texts only");
    const std::string_view bytes(reinterpret_cast<const char*>(&label), sizeof label);
    if (const auto it = known_.find(bytes); it != known_.end())
        return it->second;
    const auto i = static_cast<std::uint32_t>(labels_.size());
    labels_.push_back(label);
    known_.emplace(std::string(bytes), i);
    return i;
}

namespace {

bool same_bits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

template <class T> bool all_same_bits(const std::vector<T>& a, const std::vector<T>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T& x, const T& y) { return same_bits(x.values, y.values); });
}

} // namespace

bool identical(const Document& a, const Document& b)
{
    if (!(a == b))
        return false;
    for (std::size_t i = 0; i < a.streams.size(); ++i)
        for (std::size_t k = 0; k < a.streams[i].properties.size(); ++k)
            if (std::signbit(a.streams[i].properties[k].value) !=
                std::signbit(b.streams[i].properties[k].value))
                return false;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
        const auto& x = a.blocks[i].column;
        const auto& y = b.blocks[i].column;
        if (x && !(all_same_bits(x->profiles, y->profiles) &&
                   all_same_bits(x->compositions, y->compositions) &&
                   all_same_bits(x->tray_sets, y->tray_sets)))
            return false;
    }
    return true;
}

bool parse_document(std::string_view text, Document& doc, std::string& reason)
{
    // Straight into the model as the text is parsed; only a document that this
    // does not read is parsed again, into a tree, to say why (or, for a rare
    // number, to read it after all).
    const std::size_t bom = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    return stream_document(text.substr(bom), doc) == Streamed::Read ||
           parse_document_tree(text, doc, reason);
}

namespace {

// The parse tree's builder with every number read by read_number, which
// rounds correctly where the parser's own conversion does not (it turns
// 10e308 into -3.1e-308 and 0.5e309 into a denormal).
class ExactNumbers {
  public:
    explicit ExactNumbers(rapidjson::Document& dom) : dom_(dom) {}

    bool too_big() const { return too_big_; }

    bool Null() { return dom_.Null(); }
    bool Bool(bool b) { return dom_.Bool(b); }
    bool Int(int i) { return dom_.Int(i); }
    bool Uint(unsigned u) { return dom_.Uint(u); }
    bool Int64(std::int64_t i) { return dom_.Int64(i); }
    bool Uint64(std::uint64_t u) { return dom_.Uint64(u); }
    bool Double(double d) { return dom_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        JsonNumber x;
        if (!read_number({s, n}, x)) {
            too_big_ = true;
            return false;
        }
        switch (x.kind) {
        case JsonNumber::Kind::Int:
            return dom_.Int(static_cast<int>(x.negative));
        case JsonNumber::Kind::Uint:
            return dom_.Uint(static_cast<unsigned>(x.positive));
        case JsonNumber::Kind::Int64:
            return dom_.Int64(x.negative);
        case JsonNumber::Kind::Uint64:
            return dom_.Uint64(x.positive);
        case JsonNumber::Kind::Real:
            break;
        }
        return dom_.Double(x.value);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return dom_.String(s, n, copy); }
    bool StartObject() { return dom_.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return dom_.Key(s, n, copy); }
    bool EndObject(rapidjson::SizeType n) { return dom_.EndObject(n); }
    bool StartArray() { return dom_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return dom_.EndArray(n); }

  private:
    rapidjson::Document& dom_;
    bool too_big_ = false;
};

} // namespace

bool parse_document_tree(std::string_view text, Document& doc, std::string& reason)
{
    doc = Document{};
    // Editors on Windows like to begin UTF-8 files with a byte order mark.
    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Iterative, so that a deeply nested file cannot exhaust the call stack.
    // Parsed up to the end of the root value only, and the rest checked here,
    // so that what follows it is reported where it starts.
    constexpr unsigned flags = rapidjson::kParseIterativeFlag |
                               rapidjson::kParseNumbersAsStringsFlag |
                               rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNanAndInfFlag | rapidjson::kParseStopWhenDoneFlag;
    const auto syntax_error = [&](std::size_t offset, rapidjson::ParseErrorCode code) {
        reason = "JSON syntax error at byte offset " + std::to_string(offset) + " (" +
                 line_and_column(text, offset) + "): " + rapidjson::GetParseError_En(code);
        return false;
    };
    // A memory stream knows where the text ends: a NUL byte in it is a
    // character like any other, and nothing past the end is read.
    rapidjson::MemoryStream in(text.data() + start, text.size() - start);
    rapidjson::Document dom;
    rapidjson::ParseResult parsed;
    bool too_big = false;
    const auto parse = [&](rapidjson::Document& target) {
        ExactNumbers builder(target);
        rapidjson::Reader reader;
        parsed = reader.Parse<flags>(in, builder);
        too_big = builder.too_big();
        return !parsed.IsError();
    };
    dom.Populate(parse);
    if (parsed.IsError())
        return syntax_error(start + parsed.Offset(),
                            too_big ? rapidjson::kParseErrorNumberTooBig : parsed.Code());
    const std::string_view rest = text.substr(start + in.Tell());
    if (const std::size_t end = rest.find_first_not_of(" \t\r\n"); end != std::string_view::npos)
        return syntax_error(start + in.Tell() + end, rapidjson::kParseErrorDocumentRootNotSingular);
    Reader reader(reason);
    if (!reader.document(dom, doc)) {
        doc = Document{};
        return false;
    }
    return true;
}

bool read_document(const std::filesystem::path& path, Document& doc, std::string& reason)
{
    FileText file;
    std::string error;
    const FileText::Result read = file.open(path, error);
    if (read != FileText::Result::Read) {
        // The whole path: it is the user's own, and its end names the file.
        reason =
            (read == FileText::Result::CannotOpen ? "cannot open " : "cannot read ") +
            quoted(reinterpret_cast<const char*>(path.u8string().c_str()), std::string_view::npos) +
            error;
        return false;
    }
    return parse_document(file.text(), doc, reason);
}

} // namespace toolkit::detail
