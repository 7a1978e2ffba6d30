#include "documents.h"

#include "test_support.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace tsupport {

std::vector<ConversionCase> conversion_cases()
{
    const fs::path dir = test_data() / "conversions";
    const auto at = [&](const char* name, fs::path input, const char* block) {
        return ConversionCase{name, std::move(input), block, dir / name / "expected.COL"};
    };
    return {
        at("column", dir / "column" / "input.json", "COL"),
        at("debutaniser", examples() / "debutaniser.json", "DEBUT"),
        at("plant", examples() / "plant.json", "STAB"),
    };
}

fs::path base_document()
{
    return test_data() / "conversions" / "column" / "input.json";
}

namespace {

using rapidjson::Value;
using Doc = rapidjson::Document;
using Edit = std::function<void(Doc&)>;

Value& column_block(Doc& d)
{
    return d["blocks"][1];
}

Value& column(Doc& d)
{
    return column_block(d)["column"];
}

Edit drop_profile(const char* name)
{
    return [=](Doc& d) { column(d)["profiles"].RemoveMember(name); };
}

Edit drop_composition(const char* name)
{
    return [=](Doc& d) { column(d)["compositions"].RemoveMember(name); };
}

Edit drop_stream_entry(const char* stream, const char* name, const char* phase)
{
    return [=](Doc& d) {
        for (Value& s : d["streams"].GetArray()) {
            if (s["id"] != stream)
                continue;
            Value& props = s["properties"];
            for (auto it = props.Begin(); it != props.End();)
                it = ((*it)["name"] == name && (*it)["phase"] == phase) ? props.Erase(it) : it + 1;
        }
    };
}

Edit many_entries(rapidjson::SizeType count)
{
    return [=](Doc& d) {
        auto& a = d.GetAllocator();
        Value& props = d["streams"][0]["properties"];
        while (props.Size() < count) {
            Value e(rapidjson::kObjectType);
            e.AddMember("name", "OTHER", a)
                .AddMember("phase", "TOTAL", a)
                .AddMember("value", 0.0, a);
            props.PushBack(e, a);
        }
    };
}

// Resizes the column (profiles, compositions, tray report) consistently;
// 0 keeps the count. New components are K0, K1, ... and every stream gets
// flows of them.
Edit grow(rapidjson::SizeType stages, rapidjson::SizeType comps)
{
    return [=](Doc& d) {
        auto& a = d.GetAllocator();
        Value& c = column(d);
        const rapidjson::SizeType n = stages ? stages : c["stages"].GetUint();
        if (comps) {
            Value names(rapidjson::kArrayType);
            for (rapidjson::SizeType k = 0; k < comps; ++k)
                names.PushBack(Value(("K" + std::to_string(k)).c_str(), a), a);
            c["components"] = names;
        }
        const rapidjson::SizeType m = c["components"].Size();
        c["stages"] = n;
        // Members by position: clang's C++20 mode finds RapidJSON's member
        // iterator comparisons ambiguous.
        Value& profiles = c["profiles"];
        for (rapidjson::SizeType i = 0; i < profiles.MemberCount(); ++i) {
            Value& v = (profiles.MemberBegin() + i)->value["values"];
            const rapidjson::SizeType had = v.Size();
            Value grown(rapidjson::kArrayType);
            for (rapidjson::SizeType k = 0; k < n; ++k)
                grown.PushBack(Value(v[std::min(k, had - 1)], a), a);
            v = grown;
        }
        Value& compositions = c["compositions"];
        for (rapidjson::SizeType i = 0; i < compositions.MemberCount(); ++i) {
            Value rows(rapidjson::kArrayType);
            for (rapidjson::SizeType k = 0; k < n; ++k) {
                Value row(rapidjson::kArrayType);
                for (rapidjson::SizeType j = 0; j < m; ++j)
                    row.PushBack(1.0 / m, a);
                rows.PushBack(row, a);
            }
            (compositions.MemberBegin() + i)->value["values"] = rows;
        }
        Value numbers(rapidjson::kArrayType);
        for (rapidjson::SizeType k = 1; k <= n; ++k)
            numbers.PushBack(k, a);
        c["tray_report"]["stages"] = numbers;
        for (Value& s : c["tray_report"]["sets"].GetArray()) {
            Value grown(rapidjson::kArrayType);
            for (rapidjson::SizeType k = 0; k < n; ++k)
                grown.PushBack(Value(s["values"][0], a), a);
            s["values"] = grown;
        }
        if (!comps)
            return;
        for (Value& st : d["streams"].GetArray()) {
            Value head(rapidjson::kArrayType);
            for (Value& p : st["properties"].GetArray())
                if (p["name"] != "MOLEFLOW")
                    head.PushBack(Value(p, a), a);
            Value props(rapidjson::kArrayType);
            for (rapidjson::SizeType i = 0; i < 4 && i < head.Size(); ++i)
                props.PushBack(Value(head[i], a), a);
            for (const char* phase : {"LIQUID", "VAPOR"})
                for (const Value& name : c["components"].GetArray()) {
                    Value e(rapidjson::kObjectType);
                    e.AddMember("name", "MOLEFLOW", a)
                        .AddMember("phase", Value(phase, a), a)
                        .AddMember("component", Value(name, a), a)
                        .AddMember("value", 0.001, a);
                    props.PushBack(e, a);
                }
            for (rapidjson::SizeType i = 4; i < head.Size(); ++i)
                props.PushBack(Value(head[i], a), a);
            st["properties"] = props;
        }
    };
}

Edit both(Edit first, Edit second)
{
    return [=](Doc& d) {
        first(d);
        second(d);
    };
}

std::string edited(const std::string& base, const Edit& edit)
{
    Doc d;
    d.Parse(base.c_str(), base.size());
    if (d.HasParseError())
        throw std::runtime_error("the base document does not parse");
    edit(d);
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    d.Accept(w);
    return {buf.GetString(), buf.GetSize()};
}

} // namespace

std::vector<FaultCase> fault_cases()
{
    const std::string base = read_file(base_document());
    if (base.empty())
        throw std::runtime_error("cannot read " + utf8(base_document()));
    const std::pair<const char*, Edit> edits[] = {
        {"30121-no-feed-flow-profile", drop_profile("FEED_FLOW")},
        {"30122-no-temperature-profile", drop_profile("B_TEMP")},
        {"30123-no-pressure-profile", drop_profile("B_PRES")},
        {"30124-no-liquid-enthalpy-profile", drop_profile("LIQ_ENTH")},
        {"30125-no-duty-profile", drop_profile("DUTY")},
        {"30126-no-mole-entropy-set",
         [](Doc& d) {
             for (Value& s : column(d)["tray_report"]["sets"].GetArray())
                 s["basis"] = "MASS";
         }},
        {"30130-no-liquid-flow-profile", drop_profile("LIQ_FLOW")},
        {"30131-no-vapour-flow-profile", drop_profile("VAP_FLOW")},
        {"30133-no-vapour-enthalpy-profile", drop_profile("VAP_ENTH")},
        {"30134-no-vapour-entropy-set",
         [](Doc& d) {
             Value& sets = column(d)["tray_report"]["sets"];
             sets.Erase(sets.Begin() + 1);
         }},
        {"30135-no-liquid-composition", drop_composition("X")},
        {"30136-no-vapour-composition", drop_composition("Y")},
        {"30139-feed-without-temperature", drop_stream_entry("FEED", "TEMP", "TOTAL")},
        {"30140-feed-without-pressure", drop_stream_entry("FEED", "PRES", "TOTAL")},
        {"30141-product-without-flow", drop_stream_entry("BOT", "MOLEFLMX", "TOTAL")},
        {"30142-feed-without-vapour-fraction", drop_stream_entry("FEED", "VFRAC", "TOTAL")},
        {"30143-feed-without-vapour-enthalpy", drop_stream_entry("FEED", "HMX", "VAPOR")},
        {"30144-product-without-liquid-entropy", drop_stream_entry("DIST", "SMX", "LIQUID")},
        {"30145-feed-without-vapour-flows", drop_stream_entry("FEED", "MOLEFLOW", "VAPOR")},
        {"30146-feed-with-1001-entries", many_entries(1001)},
        {"30147-101-components", grow(0, 101)},
        {"30148-301-stages", grow(301, 0)},
        {"30152-pumparounds", [](Doc& d) { column_block(d)["pumparounds"] = 1; }},
        {"30153-block-without-column", [](Doc& d) { column_block(d).RemoveMember("column"); }},
        // The edges that still convert.
        {"0-largest-column", both(grow(300, 100), many_entries(1000))},
    };
    std::vector<FaultCase> cases;
    // A document cut short: the open request refuses it.
    cases.push_back({"30111-truncated", 30111, base.substr(0, 700)});
    for (const auto& [name, edit] : edits)
        cases.push_back({name, std::stoi(name), edited(base, edit)});
    return cases;
}

} // namespace tsupport
