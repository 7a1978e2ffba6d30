#include "document_stream.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace toolkit::detail {
namespace {

// Where the streaming reader is: one frame per open object or array.
enum class Kind : std::uint8_t {
    Top,          // before the root value
    Root,         // the document object
    Streams,      // [STREAM]
    Stream,       // STREAM
    Properties,   // [PROPERTY]
    Property,     // PROPERTY
    Blocks,       // [BLOCK]
    Block,        // BLOCK
    Ports,        // inlets or outlets
    Port,         // one inlet or outlet
    Column,       // COLUMN
    Components,   // [id]
    Catalogue,    // [{code, name}]
    Entry,        // {code, name}
    Profiles,     // {id: PROFILE}
    Compositions, // {id: COMPOSITION}
    Profile,      // {desc, units, values}, of a profile or a composition
    Values,       // [number], a profile's or a tray set's values
    Rows,         // [[number]], a composition's values
    Row,          // [number], one of its rows
    TrayReport,   // {stages, sets}
    TrayStages,   // [integer]
    TraySets,     // [SET]
    TraySet,      // SET
};

// The members of each kind of object, and which of them are required (a bit
// per member).
struct Shape {
    std::array<std::string_view, 9> names;
    unsigned required;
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

const Shape* shape_of(Kind k)
{
    switch (k) {
    case Kind::Root:
        return &kRoot;
    case Kind::Stream:
        return &kStream;
    case Kind::Property:
        return &kProperty;
    case Kind::Block:
        return &kBlock;
    case Kind::Port:
        return &kPort;
    case Kind::Column:
        return &kColumn;
    case Kind::Entry:
        return &kEntry;
    case Kind::Profile:
        return &kProfile;
    case Kind::TrayReport:
        return &kTrayReport;
    case Kind::TraySet:
        return &kTraySet;
    default:
        return nullptr;
    }
}

struct Frame {
    Kind kind;
    int member = -1;   // the member whose value comes next
    unsigned seen = 0; // members given so far, a bit each
};

template <std::size_t W> void blank(Text<W>& t)
{
    t.chars.fill(' ');
}

bool has_control(std::string_view s)
{
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

template <std::size_t W> bool text(std::string_view s, Text<W>& out)
{
    if (s.size() > W || has_control(s))
        return false;
    blank(out);
    if (!s.empty())
        std::memcpy(out.chars.data(), s.data(), s.size());
    return true;
}

template <std::size_t W> bool identifier(std::string_view s, Text<W>& out)
{
    return text(s, out) && !out.trimmed().empty();
}

// A composition's rows as far as they go: how many, and their one length.
struct RowShape {
    std::size_t rows = 0;
    std::size_t first = 0;  // the first row's length
    std::size_t length = 0; // the current row's, so far
    bool uniform = true;
};

// A port's stream, named before the streams may all be known.
struct PortRef {
    std::size_t block;
    bool outlet;
    std::size_t port;
    std::string stream;
};

class Streamer {
  public:
    explicit Streamer(Document& doc) : doc_(doc) { stack_.push_back({Kind::Top}); }

    bool finish();

    // The parser's events.
    bool Null() { return false; }
    bool Bool(bool) { return false; }
    bool Int(int i) { return number(static_cast<double>(i), true, i); }
    bool Uint(unsigned u)
    {
        const bool fits = u <= static_cast<unsigned>(std::numeric_limits<i32>::max());
        return number(static_cast<double>(u), fits, fits ? static_cast<i32>(u) : 0);
    }
    bool Int64(std::int64_t i) { return number(static_cast<double>(i), false, 0); }
    bool Uint64(std::uint64_t u) { return number(static_cast<double>(u), false, 0); }
    bool Double(double d) { return number(d, false, 0); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* s, rapidjson::SizeType n, bool) { return string({s, n}); }
    bool Key(const char* s, rapidjson::SizeType n, bool);
    bool StartObject();
    bool EndObject(rapidjson::SizeType);
    bool StartArray();
    bool EndArray(rapidjson::SizeType);

  private:
    Document& doc_;
    std::vector<Frame> stack_;
    bool format_ok_ = false;
    bool ports_outlets_ = false;
    std::vector<RowShape> shapes_; // of the current column's compositions
    std::vector<PortRef> port_refs_;

    Frame& top() { return stack_.back(); }
    Kind parent() const { return stack_.back().kind; }
    int member() const { return stack_.back().member; }
    void push(Kind k) { stack_.push_back({k}); }

    Block& block() { return doc_.blocks.back(); }
    Column& column() { return *block().column; }
    std::vector<Port>& ports() { return ports_outlets_ ? block().outlets : block().inlets; }
    Profile& profile()
    {
        const Kind owner = stack_[stack_.size() - 2].kind;
        return owner == Kind::Profiles ? column().profiles.back() : column().compositions.back();
    }

    bool number(double d, bool is_int, i32 i);
    bool string(std::string_view s);
    bool end_column();
    bool end_tray_report();
};

bool Streamer::Key(const char* s, rapidjson::SizeType n, bool)
{
    const std::string_view key(s, n);
    Frame& f = top();
    if (f.kind == Kind::Profiles || f.kind == Kind::Compositions) {
        // The key is the identifier a request names.
        auto& list = f.kind == Kind::Profiles ? column().profiles : column().compositions;
        list.emplace_back();
        Profile& p = list.back();
        blank(p.desc);
        blank(p.units);
        if (f.kind == Kind::Compositions)
            shapes_.emplace_back();
        return identifier(key, p.id);
    }
    const Shape* shape = shape_of(f.kind);
    if (shape == nullptr)
        return false;
    for (int i = 0; i < static_cast<int>(shape->names.size()); ++i) {
        if (!shape->names[i].empty() && shape->names[i] == key) {
            if (f.seen & (1u << i))
                return false;
            f.seen |= 1u << i;
            f.member = i;
            return true;
        }
    }
    return false;
}

bool Streamer::number(double d, bool is_int, i32 i)
{
    switch (parent()) {
    case Kind::Root:
        // summary_format, an integer that must be 1.
        format_ok_ = member() == 0 && is_int && i == 1;
        return format_ok_;
    case Kind::Property:
        if (member() != 6 || !std::isfinite(d))
            return false;
        doc_.streams.back().properties.back().value = d;
        return true;
    case Kind::Block:
        if (member() != 4 || !is_int || i < 0)
            return false;
        block().pumparounds = i;
        return true;
    case Kind::Port:
        if (!is_int || (member() != 2 && member() != 3))
            return false;
        (member() == 2 ? ports().back().stage : ports().back().info) = i;
        return true;
    case Kind::Column:
        if (member() != 0 || !is_int || i < 0)
            return false;
        column().stages = i;
        return true;
    case Kind::Entry:
        if (member() != 0 || !is_int)
            return false;
        column().catalogue.back().code = i;
        return true;
    case Kind::Values:
        if (!std::isfinite(d))
            return false;
        if (stack_[stack_.size() - 2].kind == Kind::TraySet)
            column().tray_sets.back().values.push_back(d);
        else
            column().profiles.back().values.push_back(d);
        return true;
    case Kind::Row:
        if (!std::isfinite(d))
            return false;
        column().compositions.back().values.push_back(d);
        ++shapes_.back().length;
        return true;
    case Kind::TrayStages:
        if (!is_int)
            return false;
        column().tray_stages.push_back(i);
        return true;
    default:
        return false;
    }
}

bool Streamer::string(std::string_view s)
{
    switch (parent()) {
    case Kind::Root:
        switch (member()) {
        case 1:
            return text(s, doc_.run_id);
        case 2:
            return text(s, doc_.date);
        case 3:
            return text(s, doc_.title);
        case 4:
            return text(s, doc_.description);
        default:
            return false;
        }
    case Kind::Stream: {
        Stream& st = doc_.streams.back();
        switch (member()) {
        case 0:
            return identifier(s, st.id);
        case 1:
            return text(s, st.type);
        default:
            return false;
        }
    }
    case Kind::Property: {
        StreamProperty& p = doc_.streams.back().properties.back();
        switch (member()) {
        case 0:
            return text(s, p.name);
        case 1:
            return text(s, p.phase);
        case 2:
            return text(s, p.basis);
        case 3:
            return text(s, p.component);
        case 4:
            return text(s, p.qualifier);
        case 5:
            return text(s, p.qualifier4);
        case 7:
            return text(s, p.desc);
        case 8:
            return text(s, p.units);
        default:
            return false;
        }
    }
    case Kind::Block:
        switch (member()) {
        case 0:
            return identifier(s, block().id);
        case 1:
            return text(s, block().type);
        case 6:
            if (s.size() > 200 || has_control(s))
                return false;
            block().name.assign(s);
            return true;
        default:
            return false;
        }
    case Kind::Port:
        switch (member()) {
        case 0:
            port_refs_.push_back({doc_.blocks.size() - 1, ports_outlets_, ports().size() - 1,
                                  std::string(trim_blanks(s))});
            return true;
        case 1:
            return text(s, ports().back().label);
        default:
            return false;
        }
    case Kind::Components:
        column().components.emplace_back();
        return identifier(s, column().components.back());
    case Kind::Entry:
        return member() == 1 && text(s, column().catalogue.back().name);
    case Kind::Profile:
        switch (member()) {
        case 0:
            return text(s, profile().desc);
        case 1:
            return text(s, profile().units);
        default:
            return false;
        }
    case Kind::TraySet: {
        TraySet& t = column().tray_sets.back();
        switch (member()) {
        case 0:
            return text(s, t.name);
        case 1:
            return text(s, t.qualifier);
        case 2:
            return text(s, t.phase);
        case 3:
            return text(s, t.component);
        case 4:
            return text(s, t.qualifier4);
        case 5:
            return text(s, t.basis);
        case 6:
            return text(s, t.desc);
        case 7:
            return text(s, t.units);
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

bool Streamer::StartObject()
{
    switch (parent()) {
    case Kind::Top:
        push(Kind::Root);
        return true;
    case Kind::Streams: {
        Stream& s = doc_.streams.emplace_back();
        blank(s.id);
        blank(s.type);
        push(Kind::Stream);
        return true;
    }
    case Kind::Properties: {
        StreamProperty& p = doc_.streams.back().properties.emplace_back();
        blank(p.name);
        blank(p.qualifier);
        blank(p.phase);
        blank(p.component);
        blank(p.qualifier4);
        blank(p.basis);
        blank(p.desc);
        blank(p.units);
        p.value = 0;
        push(Kind::Property);
        return true;
    }
    case Kind::Blocks: {
        Block& b = doc_.blocks.emplace_back();
        blank(b.id);
        blank(b.type);
        push(Kind::Block);
        return true;
    }
    case Kind::Block:
        if (member() != 5)
            return false;
        block().column.emplace();
        shapes_.clear();
        push(Kind::Column);
        return true;
    case Kind::Ports: {
        Port& p = ports().emplace_back();
        p.stream = 0;
        blank(p.label);
        p.stage = 0;
        p.info = 0;
        push(Kind::Port);
        return true;
    }
    case Kind::Column:
        switch (member()) {
        case 3:
            push(Kind::Profiles);
            return true;
        case 4:
            push(Kind::Compositions);
            return true;
        case 5:
            push(Kind::TrayReport);
            return true;
        default:
            return false;
        }
    case Kind::Catalogue: {
        CatalogueEntry& e = column().catalogue.emplace_back();
        e.code = 0;
        blank(e.name);
        push(Kind::Entry);
        return true;
    }
    case Kind::Profiles:
    case Kind::Compositions:
        push(Kind::Profile);
        return true;
    case Kind::TraySets: {
        TraySet& t = column().tray_sets.emplace_back();
        blank(t.name);
        blank(t.qualifier);
        blank(t.phase);
        blank(t.component);
        blank(t.qualifier4);
        blank(t.basis);
        blank(t.desc);
        blank(t.units);
        push(Kind::TraySet);
        return true;
    }
    default:
        return false;
    }
}

bool Streamer::EndObject(rapidjson::SizeType)
{
    const Frame f = top();
    stack_.pop_back();
    if (const Shape* shape = shape_of(f.kind);
        shape && (f.seen & shape->required) != shape->required)
        return false;
    if (f.kind == Kind::Column)
        return end_column();
    if (f.kind == Kind::TrayReport)
        return end_tray_report();
    return true;
}

bool Streamer::StartArray()
{
    switch (parent()) {
    case Kind::Root:
        if (member() == 5)
            push(Kind::Streams);
        else if (member() == 6)
            push(Kind::Blocks);
        else
            return false;
        return true;
    case Kind::Stream:
        if (member() != 2)
            return false;
        push(Kind::Properties);
        return true;
    case Kind::Block:
        if (member() != 2 && member() != 3)
            return false;
        ports_outlets_ = member() == 3;
        push(Kind::Ports);
        return true;
    case Kind::Column:
        if (member() == 1)
            push(Kind::Components);
        else if (member() == 2)
            push(Kind::Catalogue);
        else
            return false;
        return true;
    case Kind::Profile:
        if (member() != 2)
            return false;
        push(stack_[stack_.size() - 2].kind == Kind::Profiles ? Kind::Values : Kind::Rows);
        return true;
    case Kind::Rows: {
        push(Kind::Row);
        RowShape& r = shapes_.back();
        ++r.rows;
        r.length = 0;
        return true;
    }
    case Kind::TrayReport:
        if (member() == 0)
            push(Kind::TrayStages);
        else if (member() == 1)
            push(Kind::TraySets);
        else
            return false;
        return true;
    case Kind::TraySet:
        if (member() != 8)
            return false;
        push(Kind::Values);
        return true;
    default:
        return false;
    }
}

bool Streamer::EndArray(rapidjson::SizeType)
{
    const Kind k = top().kind;
    stack_.pop_back();
    if (k == Kind::Row) {
        // Every row as long as the first; end_column compares that length
        // with the component count.
        RowShape& r = shapes_.back();
        if (r.rows == 1)
            r.first = r.length;
        else if (r.length != r.first)
            r.uniform = false;
    }
    return true;
}

bool Streamer::end_column()
{
    const Column& c = column();
    const auto stages = static_cast<std::size_t>(c.stages);
    std::unordered_set<std::string_view> seen;
    for (const Text<8>& id : c.components)
        if (!seen.insert(id.trimmed()).second)
            return false;
    seen.clear();
    for (const Profile& p : c.profiles)
        if (p.values.size() != stages || !seen.insert(p.id.trimmed()).second)
            return false;
    seen.clear();
    for (std::size_t i = 0; i < c.compositions.size(); ++i) {
        const RowShape& r = shapes_[i];
        if (r.rows != stages || (r.rows > 0 && (!r.uniform || r.first != c.components.size())) ||
            !seen.insert(c.compositions[i].id.trimmed()).second)
            return false;
    }
    return true;
}

bool Streamer::end_tray_report()
{
    const Column& c = column();
    return std::all_of(c.tray_sets.begin(), c.tray_sets.end(),
                       [&](const TraySet& s) { return s.values.size() == c.tray_stages.size(); });
}

bool Streamer::finish()
{
    if (!format_ok_ || stack_.size() != 1)
        return false;
    std::unordered_map<std::string_view, std::size_t> streams;
    streams.reserve(doc_.streams.size());
    for (std::size_t i = 0; i < doc_.streams.size(); ++i)
        if (!streams.emplace(doc_.streams[i].id.trimmed(), i).second)
            return false;
    std::unordered_set<std::string_view> blocks;
    for (const Block& b : doc_.blocks)
        if (!blocks.insert(b.id.trimmed()).second)
            return false;
    for (const PortRef& r : port_refs_) {
        const auto it = streams.find(r.stream);
        if (it == streams.end())
            return false;
        Block& b = doc_.blocks[r.block];
        (r.outlet ? b.outlets : b.inlets)[r.port].stream = it->second;
    }
    return true;
}

} // namespace

bool stream_document(std::string_view json, Document& doc)
{
    doc = Document{};
    blank(doc.title);
    blank(doc.description);
    blank(doc.run_id);
    blank(doc.date);
    Streamer streamer(doc);
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag |
                               rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNanAndInfFlag | rapidjson::kParseStopWhenDoneFlag;
    rapidjson::MemoryStream in(json.data(), json.size());
    rapidjson::Reader reader;
    if (reader.Parse<flags>(in, streamer).IsError())
        return false;
    if (json.substr(in.Tell()).find_first_not_of(" \t\r\n") != std::string_view::npos)
        return false;
    return streamer.finish();
}

} // namespace toolkit::detail
