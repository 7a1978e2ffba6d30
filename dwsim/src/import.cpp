// From a flowsheet's bytes to a summary document: the XML's limits and checks, every unit
// classified, each column read on its own (what goes wrong with one stays with it), the document
// built; and a standalone ChemSep column file read the same way.

#include "dwsim/import.h"

#include "archive.h"
#include "chemsep_bridge.h"
#include "classify.h"
#include "column_results.h"
#include "document_build.h"
#include "dwsim/names.h"
#include "estimate.h"
#include "flowsheet.h"
#include "text.h"

#include "dwsim/chemsep.h"
#include "dwsim/thermo.h"
#include "toolkit/document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>
#include <optional>

namespace dwsim {
namespace {

using namespace detail;

constexpr int max_depth = 256;

class DepthCheck : public pugi::xml_tree_walker {
  public:
    bool too_deep = false;
    bool for_each(pugi::xml_node&) override
    {
        if (depth() > max_depth) {
            too_deep = true;
            return false;
        }
        return true;
    }
};

std::string to_lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// How many markup characters '<' an XML text may hold before it is parsed: each becomes a
/// node of about 64 bytes, so the count bounds the parse's memory. Public flowsheets hold one
/// per 25 bytes or more, and at most about a million (a 30 MB flowsheet); the limits leave
/// three times that density and six times that count, and keep the parse of any input, the
/// 512 MB of text included, under 1 GB.
constexpr std::size_t max_markup = 6'000'000;
constexpr std::size_t min_bytes_per_markup = 8;
constexpr std::size_t markup_floor = 100'000; // small texts may be dense

/// Every compound is a component of every column and of every stream the document holds, with
/// a description of its own for each property: about 4 KB of model apiece. DWSIM's databases
/// together offer a few thousand compounds, and a flowsheet uses tens; a list longer than this
/// is refused before anything is built for it.
constexpr std::size_t max_compounds = 10'000;

/// Refuses a text over the limits any flowsheet keeps, then parses it in place into `doc`:
/// the parse's memory is bounded before it starts, and no entity is expanded.
void parse_flowsheet_xml(std::string& xml, pugi::xml_document& doc)
{
    const auto markup = static_cast<std::size_t>(std::count(xml.begin(), xml.end(), '<'));
    if (markup > max_markup)
        fail("the XML holds " + std::to_string(markup) + " tags, more than the " +
             std::to_string(max_markup) + " a flowsheet this program reads may hold");
    if (markup > markup_floor && markup > xml.size() / min_bytes_per_markup)
        fail("the XML holds a tag every " + std::to_string(xml.size() / markup) +
             " bytes, denser than any flowsheet (empty elements by the million)");
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!parsed)
        fail(std::string("the XML is malformed at byte ") + std::to_string(parsed.offset) + ": " +
             parsed.description());
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_doctype)
            fail("the XML holds a DOCTYPE declaration, which a flowsheet never has "
                 "(entities are not expanded)");
    DepthCheck depth;
    doc.traverse(depth);
    if (depth.too_deep)
        fail("the XML nests elements more than " + std::to_string(max_depth) + " levels deep");
}

/// Fills `fs` from the parsed flowsheet: its version, compounds, the users' names of its
/// objects and the objects themselves. Returns the objects that are blocks, classified.
std::vector<Block> read_flowsheet(const pugi::xml_document& doc, Flowsheet& fs)
{
    fs.root = doc.document_element();
    if (std::string_view(fs.root.name()) != root_name)
        fail("the XML's root element is " + in_quotes(fs.root.name()) + ", not " +
             std::string(root_name));
    fs.version = std::string(child_text(fs.root.child("GeneralInfo"), "BuildVersion"));
    const pugi::xml_node compounds = fs.root.child("Compounds");
    if (const auto n = static_cast<std::size_t>(std::distance(
            compounds.children("Compound").begin(), compounds.children("Compound").end()));
        n > max_compounds)
        fail("Compounds lists " + std::to_string(n) + " compounds, more than the " +
             std::to_string(max_compounds) + " a flowsheet this program reads may hold");
    for (pugi::xml_node c : compounds.children("Compound")) {
        Compound k{valid_utf8(child_text(c, "Name")), valid_utf8(child_text(c, "Formula")),
                   valid_utf8(child_text(c, "CAS_Number"))};
        if (k.name.empty())
            fail("Compounds/Compound[" + std::to_string(fs.compounds.size() + 1) + "] has no Name");
        if (!fs.compound_at.emplace(k.name, static_cast<int>(fs.compounds.size())).second)
            fail("Compounds holds " + in_quotes(k.name) + " twice");
        fs.compounds.push_back(std::move(k));
    }
    for (pugi::xml_node g : fs.root.child("GraphicObjects").children("GraphicObject")) {
        const std::string id(child_text(g, "Name"));
        if (!id.empty()) {
            fs.tags.emplace(id, valid_utf8(child_text(g, "Tag")));
            fs.graphics.emplace(id, g);
        }
    }
    const pugi::xml_node objects = fs.root.child("SimulationObjects");
    if (!objects)
        fail("the flowsheet has no SimulationObjects");
    std::vector<Block> blocks;
    for (pugi::xml_node obj : objects.children("SimulationObject")) {
        const std::string id(child_text(obj, "Name"));
        if (id.empty())
            fail("SimulationObjects/SimulationObject[" + std::to_string(fs.objects.size() + 1) +
                 "] has no Name");
        fs.objects.emplace(id, obj);
        Block b;
        b.object = id;
        if (classify(obj, b))
            blocks.push_back(std::move(b));
    }
    return blocks;
}

/// The kind of column DWSIM's own unit `kind` is; none for a ChemSep unit or a block without
/// a column.
std::optional<ColumnKind> native_column_kind(Kind kind)
{
    switch (kind) {
    case Kind::Distillation:
        return ColumnKind::Distillation;
    case Kind::Absorber:
        return ColumnKind::Absorber;
    case Kind::ReboiledAbsorber:
        return ColumnKind::ReboiledAbsorber;
    case Kind::RefluxedAbsorber:
        return ColumnKind::RefluxedAbsorber;
    default:
        return std::nullopt;
    }
}

bool stage_enthalpies_estimated(const std::vector<simdata::Warning>& warnings)
{
    return std::ranges::any_of(warnings, [](const simdata::Warning& w) {
        return w.kind == simdata::WarningKind::stage_enthalpies_estimated;
    });
}

/// Reads the columns of a flowsheet's blocks one at a time; the compound data their estimates
/// need is made once, for the first column that needs it.
class ColumnReader {
  public:
    explicit ColumnReader(Flowsheet& fs) : fs_(fs)
    {
        for (const Compound& c : fs.compounds)
            compound_names_.push_back(c.name);
    }

    /// Reads the column of `b`, if it has one, appending its warnings to `warnings`, and sets
    /// `estimated` once the column holds estimated quantities. What goes wrong with one unit
    /// stays with it: `b` is then marked with why, and the others convert as before.
    void read(Block& b, std::vector<simdata::Warning>& warnings, bool& estimated)
    {
        const pugi::xml_node obj = fs_.objects.at(b.object);
        const std::optional<ColumnKind> native = native_column_kind(b.kind);
        if (!native && b.kind != Kind::ChemSep)
            return; // listed as a block without a column
        try {
            read_column(b, obj, native, warnings, estimated);
        } catch (const Failure& f) {
            b.column.reset();
            b.energy.clear();
            b.mark = f.mark.empty() ? "cannot be read" : f.mark;
            b.fault = one_line(f.why, 500);
        } catch (const ThermoError& e) {
            b.column.reset();
            b.energy.clear();
            b.mark = "no compound data";
            b.fault = one_line(
                (native ? "column " : "ChemSep unit ") + in_quotes(b.name) + ": " + e.what(), 500);
        }
    }

  private:
    void read_column(Block& b, pugi::xml_node obj, std::optional<ColumnKind> native,
                     std::vector<simdata::Warning>& out, bool& estimated)
    {
        // The unit's warnings count only once it has been read whole.
        std::vector<simdata::Warning> warnings;
        if (fs_.compounds.empty())
            fail("the flowsheet has a column but no Compounds");
        if (!model_ && model_problem_.empty()) {
            model_ = make_estimator(fs_.root.child("Compounds"), compound_names_, fs_.version,
                                    model_problem_);
            fs_.estimator = model_.get();
        }
        if (!model_)
            fail("no compound data", model_problem_);
        if (b.kind == Kind::ChemSep) {
            b.column = read_chemsep(fs_, obj, b, warnings);
            if (b.column && b.type == "CHEMSEP" && stage_enthalpies_estimated(warnings))
                estimated = true;
        } else {
            b.column.emplace();
            read_native_column(fs_, obj, *native, *b.column, b.energy, warnings);
            check_profiles(*b.column, "column " + in_quotes(b.name));
            estimated = true;
        }
        if (b.column && stage_enthalpies_estimated(warnings))
            for (std::string& note : compound_notes(fs_, *b.column))
                warnings.push_back(
                    {{}, "column " + in_quotes(b.name) + ": " + std::move(note), true});
        for (simdata::Warning& w : warnings)
            out.push_back(std::move(w));
    }

    Flowsheet& fs_;
    std::vector<std::string> compound_names_;
    std::unique_ptr<Estimator> model_;
    std::string model_problem_;
};

/// Builds the document of the read blocks and lists them in `result`, each with its short
/// identifier, its fault and its warnings (block `i`'s begin at `first_warning[i]`).
void finish_import(const Flowsheet& fs, const std::vector<Block>& blocks,
                   const std::vector<std::size_t>& first_warning, bool estimated,
                   ImportResult& result)
{
    std::vector<std::string> names;
    for (const Block& b : blocks)
        names.push_back(b.name);
    const std::vector<std::string> ids = short_ids(names, 8, "B");
    try {
        result.document = build_document(fs, blocks, ids, estimated);
    } catch (const NotFinite& e) {
        fail(std::string("a value of ") + e.what() + " is not a finite number");
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        result.blocks.push_back({ids[i], blocks[i].type, blocks[i].name});
        if (!blocks[i].fault.empty())
            result.faults.push_back(
                {ids[i], blocks[i].mark, blocks[i].fault, blocks[i].pumparounds});
        const std::size_t end =
            i + 1 < first_warning.size() ? first_warning[i + 1] : result.warnings.size();
        for (std::size_t w = first_warning[i]; w < end; ++w)
            result.warnings[w].block = ids[i];
    }
    if (std::ranges::any_of(blocks, [](const Block& b) { return b.column.has_value(); }))
        note_compound_ids(fs, result.warnings);
}

ImportResult import_xml(std::string& xml)
{
    pugi::xml_document doc;
    parse_flowsheet_xml(xml, doc);
    Flowsheet fs;
    std::vector<Block> blocks = read_flowsheet(doc, fs);

    ImportResult result;
    ColumnReader reader(fs);
    bool estimated = false;
    // Where each block's warnings begin: they are its own, named once the
    // blocks have their identifiers.
    std::vector<std::size_t> first_warning;
    for (Block& b : blocks) {
        first_warning.push_back(result.warnings.size());
        b.name = fs.tag(b.object);
        reader.read(b, result.warnings, estimated);
    }
    finish_import(fs, blocks, first_warning, estimated, result);
    result.ok = true;
    return result;
}

} // namespace

ImportResult import_sep(std::string_view bytes, std::string_view file_stem)
{
    ImportResult result;
    try {
        if (!is_sep_text(bytes))
            fail("not a ChemSep column file: its first line is not [ChemSep]");
        // Read where it lies: the file's bytes are all the memory a large text takes.
        const chemsep::SepFile sep = chemsep::parse_sep(bytes);
        // The column's name: its title (`Title=ChemSep CO Unit Operation "DC-03"`, or any
        // other title), else the file's.
        std::string name(file_stem);
        if (const auto* head = sep.section("ChemSep"))
            for (const auto& l : *head) {
                const std::string_view raw = trim(l.raw);
                if (!raw.starts_with("Title="))
                    continue;
                std::string_view title = trim(raw.substr(6));
                const auto q = title.find('"'), e = title.rfind('"');
                if (q != std::string_view::npos && e > q + 1)
                    title = title.substr(q + 1, e - q - 1);
                if (!title.empty())
                    name = valid_utf8(title);
            }
        Flowsheet fs;
        fs.source = "ChemSep";
        // Its compounds are the file's own, in its order.
        if (const auto* comps = sep.section("Components"))
            for (const auto& l : *comps) {
                const auto cas = l.raw.find("CAS="), cid = l.raw.find("CID=");
                if (cas == std::string::npos)
                    continue;
                // The column refuses a longer list; its compounds are not needed then.
                if (fs.compounds.size() > chemsep::max_components)
                    break;
                const auto end = l.raw.find(' ', cas);
                Compound c;
                c.cas = valid_utf8(l.raw.substr(
                    cas + 4, end == std::string::npos ? std::string::npos : end - cas - 4));
                c.name = cid == std::string::npos ? c.cas : valid_utf8(trim(l.raw.substr(cid + 4)));
                if (fs.compound_at.emplace(c.name, static_cast<int>(fs.compounds.size())).second)
                    fs.compounds.push_back(std::move(c));
            }
        Block b;
        b.object = "column";
        b.name = name;
        b.kind = Kind::ChemSep;
        b.type = "CHEMSEP";
        std::vector<simdata::Warning> warnings;
        try {
            b.column = sep_column(fs, sep, b, "ChemSep column " + in_quotes(name), {}, warnings);
            if (!b.column)
                fail("the ChemSep file holds a " + to_lower(b.type) + ", not a column");
            result.warnings = std::move(warnings);
        } catch (const Failure& f) {
            if (f.mark.empty() && !b.column && b.type != "CHEMSEP")
                throw;
            b.column.reset();
            b.mark = f.mark.empty() ? "cannot be read" : f.mark;
            b.fault = one_line(f.why, 500);
        }
        std::vector<Block> blocks{std::move(b)};
        const std::vector<std::string> ids = short_ids({blocks[0].name}, 8, "B");
        result.document = build_document(fs, blocks, ids, false);
        result.blocks.push_back({ids[0], blocks[0].type, blocks[0].name});
        for (simdata::Warning& w : result.warnings)
            w.block = ids[0];
        if (blocks[0].column)
            note_compound_ids(fs, result.warnings);
        if (!blocks[0].fault.empty())
            result.faults.push_back(
                {ids[0], blocks[0].mark, blocks[0].fault, blocks[0].pumparounds});
        result.ok = true;
    } catch (const Failure& f) {
        result = {};
        result.reason = one_line(f.why, 500);
    } catch (const NotFinite& e) {
        result = {};
        result.reason = std::string("a value of ") + e.what() + " is not a finite number";
    } catch (const std::bad_alloc&) {
        result = {};
        result.reason = "not enough memory to read the ChemSep file";
    }
    return result;
}

namespace {

/// What `read` returns, or the reason it failed in one line.
template <class Read> ImportResult reported(Read&& read)
{
    try {
        return read();
    } catch (const Failure& f) {
        ImportResult r;
        r.reason = one_line(f.why, 500);
        return r;
    } catch (const ThermoError& e) {
        ImportResult r;
        r.reason = one_line(e.what(), 500);
        return r;
    } catch (const std::bad_alloc&) {
        ImportResult r;
        r.reason = "not enough memory to read the flowsheet";
        return r;
    }
}

} // namespace

ImportResult import_flowsheet(std::string_view bytes)
{
    return reported([bytes] {
        std::string xml, why;
        if (!extract_xml(bytes, xml, why))
            fail(why);
        return import_xml(xml);
    });
}

ImportResult import_flowsheet_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ImportResult r;
        r.reason = "cannot open the flowsheet file";
        return r;
    }
    // The file's kind, from its start, for the size limit's refusal.
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const bool sep = is_sep_text(head) || is_utf16_sep_text(head);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > max_xml_bytes) {
        ImportResult r;
        r.reason = ec    ? "cannot read the file's size"
                   : sep ? "the ChemSep file is larger than 512 MB"
                         : "the flowsheet is larger than 512 MB";
        return r;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.clear();
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (is_sep_text(bytes))
        return import_sep(bytes, path.stem().string());
    if (is_utf16_sep_text(bytes)) {
        // Saved again by an editor as "Unicode": read as the same text in UTF-8.
        const std::string text = utf8_from_utf16(bytes);
        std::string().swap(bytes);
        return import_sep(text, path.stem().string());
    }
    return reported([&bytes] {
        std::string xml, why;
        if (!extract_xml(bytes, xml, why))
            fail(why);
        // The file's bytes are done with once the flowsheet is out of them: an archive near
        // the size limit would otherwise stay beside the XML and its nodes.
        std::string().swap(bytes);
        return import_xml(xml);
    });
}

} // namespace dwsim
