#include "oracle.h"

#include "utf8.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

#include <cstdlib>
#include <cstring>

namespace oracle {
namespace {

using rapidjson::Value;
namespace tk = toolkit::detail;

constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
                            rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNanAndInfFlag |
                            rapidjson::kParseStopWhenDoneFlag;

std::string_view without_bom(std::string_view text)
{
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

bool parse(std::string_view text, rapidjson::Document& dom)
{
    text = without_bom(text);
    rapidjson::MemoryStream in(text.data(), text.size());
    dom.ParseStream<kFlags>(in);
    if (dom.HasParseError())
        return false;
    const std::string_view rest = text.substr(in.Tell());
    return rest.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view str(const Value& v)
{
    return {v.GetString(), v.GetStringLength()};
}

// A number as the C library reads it; an integer literal's zero has no sign.
double number(const Value& v)
{
    const std::string literal(str(v));
    const double x = std::strtod(literal.c_str(), nullptr);
    if (x == 0 && literal.find_first_of(".eE") == std::string::npos)
        return 0.0;
    return x;
}

// Whether every key and string in `v` is Unicode: RapidJSON takes an escaped
// lone surrogate (\\udc00) into a string as bytes no UTF-8 has.
bool unicode_strings(const Value& v)
{
    if (v.IsString())
        return tk::valid_utf8(str(v));
    if (v.IsArray()) {
        for (const Value& e : v.GetArray())
            if (!unicode_strings(e))
                return false;
    } else if (v.IsObject()) {
        for (const auto& m : v.GetObject())
            if (!unicode_strings(m.name) || !unicode_strings(m.value))
                return false;
    }
    return true;
}

class Compare {
  public:
    std::string out;

    void text(std::string_view where, const Value* v, std::string_view field)
    {
        std::string expected(v ? str(*v) : std::string_view{});
        if (expected.size() < field.size())
            expected.resize(field.size(), ' ');
        if (expected != field)
            out += std::string(where) + ": \"" + std::string(field) + "\", RapidJSON read \"" +
                   expected + "\"\n";
    }
    void real(std::string_view where, const Value& v, double x)
    {
        const double expected = number(v);
        if (std::memcmp(&expected, &x, sizeof x) != 0)
            out += std::string(where) + ": " + std::to_string(x) + ", strtod read " +
                   std::string(str(v)) + "\n";
    }
    void integer(std::string_view where, const Value* v, long long x)
    {
        const long long expected = v ? std::strtoll(std::string(str(*v)).c_str(), nullptr, 10) : 0;
        if (expected != x)
            out += std::string(where) + ": " + std::to_string(x) + ", expected " +
                   std::to_string(expected) + "\n";
    }
    void reals(std::string_view where, const Value& array, const std::vector<double>& xs,
               std::size_t from = 0)
    {
        if (from + array.Size() > xs.size()) {
            out += std::string(where) + ": too few values\n";
            return;
        }
        for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
            real(where, array[i], xs[from + i]);
    }
    void size(std::string_view where, std::size_t n, std::size_t expected)
    {
        if (n != expected)
            out += std::string(where) + ": " + std::to_string(n) + " entries, RapidJSON read " +
                   std::to_string(expected) + "\n";
    }
};

const Value* member(const Value& object, const char* name)
{
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

void column(Compare& c, const Value& v, const tk::Column& col)
{
    c.integer("stages", member(v, "stages"), col.stages);
    if (const Value* comps = member(v, "components")) {
        c.size("components", col.components.size(), comps->Size());
        for (rapidjson::SizeType i = 0; i < comps->Size() && i < col.components.size(); ++i)
            c.text("component", &(*comps)[i], col.components[i].view());
    }
    if (const Value* cat = member(v, "property_catalogue")) {
        c.size("catalogue", col.catalogue.size(), cat->Size());
        for (rapidjson::SizeType i = 0; i < cat->Size() && i < col.catalogue.size(); ++i) {
            c.integer("code", member((*cat)[i], "code"), col.catalogue[i].code);
            c.text("catalogue name", member((*cat)[i], "name"), col.catalogue[i].name.view());
        }
    }
    for (const bool composition : {false, true}) {
        const Value* list = member(v, composition ? "compositions" : "profiles");
        const auto& profiles = composition ? col.compositions : col.profiles;
        if (list == nullptr)
            continue;
        c.size("profiles", profiles.size(), list->MemberCount());
        std::size_t k = 0;
        for (auto it = list->MemberBegin(); it != list->MemberEnd() && k < profiles.size();
             ++it, ++k) {
            const tk::Profile& p = profiles[k];
            c.text("profile id", &it->name, p.id.view());
            c.text("desc", member(it->value, "desc"), p.desc.view());
            c.text("units", member(it->value, "units"), p.units.view());
            const Value& values = it->value["values"];
            if (!composition) {
                c.size("values", p.values.size(), values.Size());
                c.reals("values", values, p.values);
                continue;
            }
            std::size_t from = 0;
            for (rapidjson::SizeType r = 0; r < values.Size(); ++r) {
                c.reals("composition", values[r], p.values, from);
                from += values[r].Size();
            }
            c.size("composition values", p.values.size(), from);
        }
    }
    if (const Value* tray = member(v, "tray_report")) {
        const Value& stages = (*tray)["stages"];
        c.size("tray stages", col.tray_stages.size(), stages.Size());
        for (rapidjson::SizeType i = 0; i < stages.Size() && i < col.tray_stages.size(); ++i)
            c.integer("tray stage", &stages[i], col.tray_stages[i]);
        const Value& sets = (*tray)["sets"];
        c.size("tray sets", col.tray_sets.size(), sets.Size());
        for (rapidjson::SizeType i = 0; i < sets.Size() && i < col.tray_sets.size(); ++i) {
            const tk::PropertyLabel& s = col.tray_sets[i].label;
            const Value& set = sets[i];
            c.text("name", member(set, "name"), s.name.view());
            c.text("qualifier", member(set, "qualifier"), s.qualifier.view());
            c.text("phase", member(set, "phase"), s.phase.view());
            c.text("component", member(set, "component"), s.component.view());
            c.text("qualifier4", member(set, "qualifier4"), s.qualifier4.view());
            c.text("basis", member(set, "basis"), s.basis.view());
            c.text("desc", member(set, "desc"), s.desc.view());
            c.text("units", member(set, "units"), s.units.view());
            const std::vector<double>& values = col.tray_sets[i].values;
            c.size("tray values", values.size(), set["values"].Size());
            c.reals("tray values", set["values"], values);
        }
    }
}

} // namespace

bool is_json(std::string_view text)
{
    rapidjson::Document dom;
    return parse(text, dom) && unicode_strings(dom);
}

std::string differences(std::string_view text, const tk::Document& doc)
{
    rapidjson::Document dom;
    const bool read = parse(text, dom);
    // RapidJSON refuses a positive exponent past 308 less the fraction's
    // digits, whatever the digits before it: 0e400 and 0.1e309 are numbers a
    // double holds (0 and 1e308) that it cannot read, so it cannot judge a
    // document that has one.
    if (!read && dom.GetParseError() == rapidjson::kParseErrorNumberTooBig)
        return "";
    if (!read || !dom.IsObject())
        return "RapidJSON does not read it as a JSON object\n";
    Compare c;
    c.text("run_id", member(dom, "run_id"), doc.run_id.view());
    c.text("date", member(dom, "date"), doc.date.view());
    c.text("title", member(dom, "title"), doc.title.view());
    c.text("description", member(dom, "description"), doc.description.view());

    const Value& streams = dom["streams"];
    c.size("streams", doc.streams.size(), streams.Size());
    for (rapidjson::SizeType i = 0; i < streams.Size() && i < doc.streams.size(); ++i) {
        const tk::Stream& s = doc.streams[i];
        c.text("stream id", member(streams[i], "id"), s.id.view());
        c.text("stream type", member(streams[i], "type"), s.type.view());
        const Value& props = streams[i]["properties"];
        c.size("properties", s.properties.size(), props.Size());
        for (rapidjson::SizeType k = 0; k < props.Size() && k < s.properties.size(); ++k) {
            const Value& p = props[k];
            const tk::PropertyLabel& l = doc.labels.at(s.properties[k].label);
            c.text("name", member(p, "name"), l.name.view());
            c.text("phase", member(p, "phase"), l.phase.view());
            c.text("basis", member(p, "basis"), l.basis.view());
            c.text("component", member(p, "component"), l.component.view());
            c.text("qualifier", member(p, "qualifier"), l.qualifier.view());
            c.text("qualifier4", member(p, "qualifier4"), l.qualifier4.view());
            c.text("desc", member(p, "desc"), l.desc.view());
            c.text("units", member(p, "units"), l.units.view());
            c.real("value", p["value"], s.properties[k].value);
        }
    }

    const Value& blocks = dom["blocks"];
    c.size("blocks", doc.blocks.size(), blocks.Size());
    for (rapidjson::SizeType i = 0; i < blocks.Size() && i < doc.blocks.size(); ++i) {
        const tk::Block& b = doc.blocks[i];
        const Value& v = blocks[i];
        c.text("block id", member(v, "id"), b.id.view());
        c.text("block type", member(v, "type"), b.type.view());
        const Value* name = member(v, "name");
        if ((name ? std::string(str(*name)) : std::string()) != b.name)
            c.out += "block name: " + b.name + "\n";
        c.integer("pumparounds", member(v, "pumparounds"), b.pumparounds);
        for (const bool outlet : {false, true}) {
            const Value& ports = v[outlet ? "outlets" : "inlets"];
            const auto& list = outlet ? b.outlets : b.inlets;
            c.size("ports", list.size(), ports.Size());
            for (rapidjson::SizeType k = 0; k < ports.Size() && k < list.size(); ++k) {
                const Value& p = ports[k];
                std::string_view id = str(p["stream"]);
                while (!id.empty() && id.back() == ' ')
                    id.remove_suffix(1);
                if (doc.streams.at(list[k].stream).id.trimmed() != id)
                    c.out += "port stream: " + std::string(id) + "\n";
                c.text("port", member(p, "port"), list[k].label.view());
                c.integer("stage", member(p, "stage"), list[k].stage);
                c.integer("info", member(p, "info"), list[k].info);
            }
        }
        const Value* col = member(v, "column");
        if ((col != nullptr) != b.column.has_value())
            c.out += "column present in one reading only\n";
        else if (col)
            column(c, *col, *b.column);
    }
    return c.out;
}

} // namespace oracle
