/*
 * Answers toolkit queries from a summary document held in memory. An open call replaces the
 * current document with one that has been read, checked and indexed by block identifier; queries
 * then look up a block, its column or a stream and copy the data into spans the caller owns. Text
 * goes out as fixed-width, blank-padded fields and numbers as plain arrays, with blanks or zeros
 * past the document's data. Failures go through fail, which keeps the reason in reason_ and yields
 * status 1. Callers usually ask for a count first, size their arrays from it, then ask for the
 * data.
 */
#include "toolkit/builtin.h"

#include "summary_document.h"

#include "simdata/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <tuple>
#include <unordered_set>

namespace toolkit {

using detail::trim_blanks;
using simdata::i32;

namespace {

// Blanks are trimmed first, so a padded identifier appears in a message without its padding.
std::string quoted(std::string_view text)
{
    std::string q = "\"";
    q.append(trim_blanks(text));
    q += '"';
    return q;
}

// Going through std::u8string makes the path constructor read the bytes as UTF-8 whatever the
// platform's narrow encoding is.
std::filesystem::path utf8_path(std::string_view text)
{
    text = trim_blanks(text);
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Saturates at the largest i32 instead of wrapping to a negative count.
i32 clamp_count(std::size_t n)
{
    return static_cast<i32>(std::min<std::size_t>(n, std::numeric_limits<i32>::max()));
}

/// Field i of width w: `text` blank-padded, clipped to the span.
void put_field(std::span<char> out, std::size_t i, std::size_t w, std::string_view text)
{
    // A field that starts past the end of the span is skipped. With w = 8 and 20 characters, field
    // 2 starts at 16 and is cut to 4 characters, while field 3 would start at 24 and is not
    // written.
    const std::size_t begin = i * w;
    if (begin >= out.size())
        return;
    const std::size_t n = std::min(w, out.size() - begin);
    const std::size_t k = std::min(n, text.size());
    if (k > 0) // an empty view may hold no pointer at all
        std::memcpy(out.data() + begin, text.data(), k);
    std::memset(out.data() + begin + k, ' ', n - k);
}

/// A single text output: the whole span is the field.
void put_text(std::span<char> out, std::string_view text)
{
    // Text longer than the span is clipped without any signal to the caller. An empty span is left
    // alone, because put_field returns when begin reaches the size.
    put_field(out, 0, std::max<std::size_t>(out.size(), 1), text);
}

/// Fields 0 .. n-1 of width w, field i from get(i) while i < avail and blank
/// after. Returns whether the span held all n fields.
template <class Get>
bool fill_texts(std::span<char> out, std::size_t n, std::size_t w, std::size_t avail, Get get)
{
    // Rounds up so that a partial last field is still written, while the result below counts whole
    // fields only. With 20 characters and w = 8, three fields are touched, yet a request for n = 3
    // returns false because 20 / 8 is 2.
    const std::size_t fit = (out.size() + w - 1) / w;
    const std::size_t m = std::min(n, fit);
    for (std::size_t i = 0; i < m; ++i)
        put_field(out, i, w, i < avail ? get(i) : std::string_view{});
    // Dividing the span size, rather than multiplying n by w, keeps a huge n from overflowing.
    return out.size() / w >= n;
}

// The numeric counterpart of fill_texts: elements from avail up to n become T{}, that is zero, and
// get is called only with indexes below avail. What fits is written even when the result is false.
template <class T, class Get>
bool fill_values(std::span<T> out, std::size_t n, std::size_t avail, Get get)
{
    const std::size_t m = std::min(n, out.size());
    for (std::size_t i = 0; i < m; ++i)
        out[i] = i < avail ? get(i) : T{};
    return out.size() >= n;
}

// By the time this is reported the arrays already hold as much as fitted, so a failed status does
// not mean untouched output.
constexpr std::string_view too_small = "an output array is too small for the count requested";

} // namespace

BuiltinToolkit::BuiltinToolkit() = default;
BuiltinToolkit::~BuiltinToolkit() = default;

// Returns the failure status itself, so a caller can record the reason and set its status in one
// statement. The reason stays until another failure replaces it or an open succeeds; a successful
// query does not clear it.
i32 BuiltinToolkit::fail(std::string why)
{
    reason_ = std::move(why);
    return 1;
}

// A null result means the reason is already recorded, so callers only need to set status to 1.
// Calling fail again would overwrite the more exact text.
const Block* BuiltinToolkit::find_block(std::string_view name)
{
    if (!doc_) {
        fail("no summary document is open");
        return nullptr;
    }
    if (const Block* b = block_at(name))
        return b;
    fail("no block " + quoted(name) + " in the summary document");
    return nullptr;
}

namespace {

// Column 1 is the only number accepted. A null block is allowed so that the result of find_block
// can be passed straight in.
const Column* column_of(const Block* b, i32 column)
{
    if (b == nullptr || !b->column || column != 1)
        return nullptr;
    return &*b->column;
}

// Separates a wrong column number from a block that simply carries no column data.
std::string no_column(std::string_view block, i32 column)
{
    if (column != 1)
        return "block " + quoted(block) + " has no column " + std::to_string(column);
    return "block " + quoted(block) + " has no column profiles";
}

} // namespace

// Writes status only on failure; on success the caller must still set it.
const Column* BuiltinToolkit::find_column(std::string_view block, i32 column, i32& status)
{
    const Block* b = find_block(block);
    const Column* c = column_of(b, column);
    // A missing block has had its reason recorded by find_block, hence the bare 1. For a block
    // that exists, its own fault text takes precedence over the general message.
    if (c == nullptr)
        status = b ? fail(b->fault.empty() ? no_column(block, column) : b->fault) : 1;
    return c;
}

// Being const, it cannot record a reason: no document, an unknown block and a block with nothing
// to report can all give an empty fault.
simdata::Toolkit::BlockFault BuiltinToolkit::block_fault(std::string_view block_id) const
{
    if (!doc_)
        return {};
    const Block* b = block_at(block_id);
    return b ? BlockFault{b->mark, b->fault} : BlockFault{};
}

namespace {

/// Runs `read`, a reading of a summary document that may throw: false with `why`
/// set when it fails or throws.
template <class Read> bool read_guarded(Read read, std::string& why)
{
    // std::bad_alloc derives from std::exception, so its handler has to come first to give the
    // memory message. When read returns false without throwing, why is whatever read put there.
    try {
        return read();
    } catch (const std::bad_alloc&) {
        why = "not enough memory to read the summary document";
    } catch (const std::exception& e) {
        why = std::string("cannot read the summary document: ") + e.what();
    }
    return false;
}

} // namespace

// Reads into the caller's document and leaves any open toolkit alone. check_document is not run
// here; it runs when the document is handed to open_document.
bool read_document(const std::filesystem::path& path, Document& doc, std::string& reason)
{
    return read_guarded([&] { return detail::read_document(path, doc, reason); }, reason);
}

// Common path of the three ways to open. The old document is dropped before the new one is read,
// so after a failed open nothing is open, and Block, Column or Profile pointers taken earlier are
// no longer valid.
template <class Read> i32 BuiltinToolkit::open_with(Read read)
{
    doc_.reset();
    block_index_.clear();
    std::string why;
    const bool opened = read_guarded(
        [&] {
            // The new document stays local until it has been read and indexed, so an exception on
            // the way destroys it and leaves doc_ null.
            auto doc = std::make_unique<detail::Document>();
            if (!read(*doc, why))
                return false;
            // Blocks by identifier: a flowsheet may list tens of thousands, each asked for
            // by name; the first of two equal identifiers answers, as a scan would.
            block_index_.reserve(doc->blocks.size());
            // Keys are stored trimmed, as block_at trims the name it is asked for. emplace leaves
            // an existing key alone: identifiers B1, B2, B1 give B1 -> 0 and B2 -> 1, and the
            // third block can be reached by position only.
            for (std::size_t i = 0; i < doc->blocks.size(); ++i)
                block_index_.emplace(std::string(doc->blocks[i].id.trimmed()), i);
            doc_ = std::move(doc);
            return true;
        },
        why);
    if (!opened) {
        // Indexing may have thrown partway, leaving entries for a document that no longer exists.
        block_index_.clear();
        return fail(std::move(why));
    }
    // Clears a reason left by an earlier failure, so an empty reason_ after opening means success.
    reason_.clear();
    return 0;
}

// Only the path and status are used; the other arguments have no effect.
void BuiltinToolkit::TKOPEN(i32, std::string_view path, std::string_view, std::string_view, i32,
                            std::string_view, std::string_view, i32& status)
{
    status = open_with([&](detail::Document& doc, std::string& why) {
        // The check runs only after a successful read, and it is needed because later queries
        // index streams, labels and profile values without bounds checks of their own.
        return detail::read_document(utf8_path(path), doc, why) && check_document(doc, why);
    });
}

i32 BuiltinToolkit::open_from_memory(std::string_view text)
{
    return open_with([&](detail::Document& doc, std::string& why) {
        return detail::parse_document(text, doc, why) && check_document(doc, why);
    });
}

// Takes the model by value and checks it before moving it in. A model built in memory goes through
// the same check as one read from a file, since the queries rely on it equally.
i32 BuiltinToolkit::open_document(Document model)
{
    return open_with([&](detail::Document& doc, std::string& why) {
        if (!check_document(model, why))
            return false;
        doc = std::move(model);
        return true;
    });
}

// A cheap look at the start of a file, without parsing it. True means the text begins like a JSON
// object and mentions the format member within the window; only opening it shows whether it can be
// read.
bool is_summary_document(const std::filesystem::path& file)
{
    // How far the look goes for the format member. A document's writer puts it
    // first; the window only has to cover leading white space and a few members
    // written before it.
    constexpr std::size_t window = 64 * 1024;
    std::FILE* f = simdata::open_for_reading(file);
    if (!f)
        return false;
    // A page at a time, as far as the member: the member is mostly in the
    // first, and each page of the window costs a fault to touch.
    constexpr std::string_view member = "\"summary_format\"";
    std::string head;
    char page[4096];
    while (head.size() < window) {
        // The request is capped at what is left of the window, so head never grows past 64 KiB,
        // which is 16 full pages. A short read just leads to another round, and a read of zero
        // bytes ends the loop.
        const std::size_t n = std::fread(page, 1, std::min(sizeof page, window - head.size()), f);
        // The member may straddle two pages.
        const std::size_t from = head.size() > member.size() ? head.size() - member.size() : 0;
        head.append(page, n);
        if (n == 0 || head.find(member, from) != std::string::npos)
            break;
    }
    std::fclose(f);
    std::string_view s = head;
    // A UTF-8 byte order mark is not among the blanks skipped below, so it must be removed first
    // for the brace test to work.
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || s[first] != '{')
        return false;
    return s.find(member, first) != std::string_view::npos;
}

// An unknown block gives an empty string, the same as a block whose name is empty, and no reason
// is recorded.
std::string BuiltinToolkit::block_name(std::string_view block_id) const
{
    const Block* b = block_at(block_id);
    return b ? b->name : std::string();
}

// The quiet lookup beneath find_block: it returns null without recording a reason. The pointer
// refers into doc_ and lasts only until the next open or TKCLOS.
const Block* BuiltinToolkit::block_at(std::string_view block_id) const
{
    // This test must precede the index lookup, because TKCLOS drops the document but leaves
    // block_index_ filled.
    if (!doc_)
        return nullptr;
    const auto it = block_index_.find(std::string(trim_blanks(block_id)));
    return it == block_index_.end() ? nullptr : &doc_->blocks[it->second];
}

namespace {

// Tries a real open instead of asking about permissions. Directories are ruled out first, since on
// some platforms opening one as a stream succeeds.
bool readable_file(const std::filesystem::path& p)
{
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec))
        return false;
    std::ifstream in(p, std::ios::binary);
    return in.is_open();
}

} // namespace

// Needs an open document, so it belongs after an open call. The unit set must be exactly SI in
// capitals, blanks aside, and both data files must open, though nothing is read from them.
void BuiltinToolkit::TKINIT(std::string_view unit_set, i32, i32, i32, std::string_view propnu_path,
                            i32, std::string_view units_path, double, i32& status)
{
    if (trim_blanks(unit_set) != "SI") {
        status = fail("unit set " + quoted(unit_set) + " is not available, only \"SI\"");
        return;
    }
    if (!doc_) {
        status = fail("no summary document is open");
        return;
    }
    for (std::string_view p : {propnu_path, units_path}) {
        if (!readable_file(utf8_path(p))) {
            status = fail("cannot read the data file " + quoted(p));
            return;
        }
    }
    status = 0;
}

// Has no status: without an open document it yields blank texts and zero counts and records no
// reason. nblocks is the count to size the TKBIDS arrays by.
void BuiltinToolkit::TKINFO(std::span<char> text1, std::span<char> runid, std::span<char> date,
                            std::span<char> text4, i32& a, std::span<i32> b, i32& nblocks,
                            i32& nstreams, i32& c, std::span<i32> d)
{
    put_text(text1, doc_ ? doc_->title.view() : std::string_view{});
    put_text(runid, doc_ ? doc_->run_id.view() : std::string_view{});
    put_text(date, doc_ ? doc_->date.view() : std::string_view{});
    put_text(text4, doc_ ? doc_->description.view() : std::string_view{});
    a = 0;
    c = 0;
    std::fill(b.begin(), b.end(), 0);
    std::fill(d.begin(), d.end(), 0);
    nblocks = doc_ ? clamp_count(doc_->blocks.size()) : 0;
    nstreams = doc_ ? clamp_count(doc_->streams.size()) : 0;
}

// Asking for more blocks than the document has is not an error; the surplus fields are blank and
// status is still 0.
void BuiltinToolkit::TKBIDS(i32 nblocks, std::span<char> ids, std::span<char> types, i32& status)
{
    if (!doc_) {
        status = fail("no summary document is open");
        return;
    }
    // The sign is tested before the cast, which would turn -1 into the largest size_t.
    if (nblocks < 0) {
        status = fail("negative block count");
        return;
    }
    const auto& blocks = doc_->blocks;
    const auto n = static_cast<std::size_t>(nblocks);
    bool ok = fill_texts(ids, n, simdata::kIdWidth, blocks.size(),
                         [&](std::size_t i) { return blocks[i].id.view(); });
    // Using &= rather than && means this array is filled even when the one before it was too
    // small.
    ok &= fill_texts(types, n, simdata::kNameWidth, blocks.size(),
                     [&](std::size_t i) { return blocks[i].type.view(); });
    status = ok ? 0 : fail(std::string(too_small));
}

// The counts are zeroed for an unknown block, so a caller that ignores status still loops over
// nothing.
void BuiltinToolkit::TKCNTN(std::string_view block, i32& ninlets, i32& noutlets, i32& status)
{
    const Block* b = find_block(block);
    ninlets = b ? clamp_count(b->inlets.size()) : 0;
    noutlets = b ? clamp_count(b->outlets.size()) : 0;
    status = b ? 0 : 1;
}

// Shared entry check of TKCNCT and TKPORT. Status is written only on failure, and a non-null
// result also guarantees that both counts can be cast to an unsigned size.
const Block* BuiltinToolkit::find_ports(std::string_view block, i32 ninlets, i32 noutlets,
                                        i32& status)
{
    const Block* b = find_block(block);
    if (b == nullptr) {
        status = 1;
        return nullptr;
    }
    if (ninlets < 0 || noutlets < 0) {
        status = fail("negative stream count");
        return nullptr;
    }
    return b;
}

void BuiltinToolkit::TKCNCT(std::string_view block, i32 ninlets, i32 noutlets,
                            std::span<char> in_ids, std::span<char> in_types,
                            std::span<char> out_ids, std::span<char> out_types, i32& status)
{
    const Block* b = find_ports(block, ninlets, noutlets, status);
    if (b == nullptr)
        return;
    const auto& streams = doc_->streams;
    bool ok = true;
    // Inlets and outlets go through the same body. The tuples copy the spans, but a span copy
    // still refers to the caller's memory, so the writes reach it.
    for (const auto& [ports, n, ids, types] :
         {std::tuple{&b->inlets, ninlets, in_ids, in_types},
          std::tuple{&b->outlets, noutlets, out_ids, out_types}}) {
        const auto& p = *ports;
        // A port holds a position in the document's stream list, not an identifier, so both texts
        // are fetched through streams. For ports pointing at streams 4 and 0, field 0 comes from
        // streams[4] and field 1 from streams[0].
        ok &= fill_texts(ids, static_cast<std::size_t>(n), simdata::kIdWidth, p.size(),
                         [&](std::size_t i) { return streams[p[i].stream].id.view(); });
        ok &= fill_texts(types, static_cast<std::size_t>(n), simdata::kIdWidth, p.size(),
                         [&](std::size_t i) { return streams[p[i].stream].type.view(); });
    }
    status = ok ? 0 : fail(std::string(too_small));
}

// Fills its arrays in the same port order as TKCNCT, so entry i of both calls describes the same
// connection.
void BuiltinToolkit::TKPORT(std::string_view block, i32 ninlets, i32 noutlets,
                            std::span<char> in_ports, std::span<i32> in_stages,
                            std::span<i32> in_infos, std::span<char> out_ports,
                            std::span<i32> out_stages, std::span<i32> out_infos, i32& status)
{
    const Block* b = find_ports(block, ninlets, noutlets, status);
    if (b == nullptr)
        return;
    bool ok = true;
    for (const auto& [ports, n, labels, stages, infos] :
         {std::tuple{&b->inlets, ninlets, in_ports, in_stages, in_infos},
          std::tuple{&b->outlets, noutlets, out_ports, out_stages, out_infos}}) {
        const auto& p = *ports;
        const auto count = static_cast<std::size_t>(n);
        ok &= fill_texts(labels, count, simdata::kShortWidth, p.size(),
                         [&](std::size_t i) { return p[i].label.view(); });
        ok &= fill_values(stages, count, p.size(), [&](std::size_t i) { return p[i].stage; });
        ok &= fill_values(infos, count, p.size(), [&](std::size_t i) { return p[i].info; });
    }
    status = ok ? 0 : fail(std::string(too_small));
}

// With no status argument, an unknown block and a block without pumparounds both give 0; only the
// first records a reason.
void BuiltinToolkit::TKNICS(std::string_view block, i32& npumparounds)
{
    const Block* b = find_block(block);
    npumparounds = b ? b->pumparounds : 0;
}

// Gives the sizes that TKPROP, TKPRO1 and TKPRO2 expect. All three are zero when the block or
// column is missing.
void BuiltinToolkit::TKPROF(std::string_view block, i32 column, i32& nstages, i32& ncomponents,
                            i32& nprops)
{
    const Column* c = column_of(find_block(block), column);
    nstages = c ? c->stages : 0;
    ncomponents = c ? clamp_count(c->components.size()) : 0;
    nprops = c ? clamp_count(c->catalogue.size()) : 0;
}

void BuiltinToolkit::TKPROP(std::string_view block, i32 column, i32 nprops, std::span<i32> codes,
                            std::span<char> names, i32& status)
{
    const Column* c = find_column(block, column, status);
    if (c == nullptr)
        return;
    if (nprops < 0) {
        status = fail("negative property count");
        return;
    }
    const auto& cat = c->catalogue;
    const auto n = static_cast<std::size_t>(nprops);
    bool ok = fill_values(codes, n, cat.size(), [&](std::size_t i) { return cat[i].code; });
    ok &= fill_texts(names, n, simdata::kNameWidth, cat.size(),
                     [&](std::size_t i) { return cat[i].name.view(); });
    status = ok ? 0 : fail(std::string(too_small));
}

// Looks in the compositions or the plain profiles, depending on the flag, and returns the first
// whose trimmed identifier equals the trimmed one asked for; case matters. c is set as soon as the
// column is found, so it can be non-null when the result is null.
const Profile* BuiltinToolkit::find_profile(std::string_view block, i32 column, bool composition,
                                            std::string_view id, const Column*& c, i32& status)
{
    c = find_column(block, column, status);
    if (c == nullptr)
        return nullptr;
    const std::string_view key = trim_blanks(id);
    for (const auto& p : composition ? c->compositions : c->profiles)
        if (p.id.trimmed() == key)
            return &p;
    status = fail("block " + quoted(block) +
                  (composition ? " has no composition " : " has no profile ") + quoted(id));
    return nullptr;
}

// Values run one per stage from the first. Stages beyond the stored profile read as 0.0, which a
// caller cannot tell from a stored zero.
void BuiltinToolkit::TKPRO1(std::string_view block, std::string_view property, i32 column,
                            i32 nstages, std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    const Column* c = nullptr;
    const detail::Profile* p = find_profile(block, column, false, property, c, status);
    if (p == nullptr)
        return;
    if (nstages < 0) {
        status = fail("negative stage count");
        return;
    }
    const bool ok = fill_values(values, static_cast<std::size_t>(nstages), p->values.size(),
                                [&](std::size_t i) { return p->values[i]; });
    put_text(text12, p->desc.view());
    put_text(text16, p->units.view());
    status = ok ? 0 : fail(std::string(too_small));
}

void BuiltinToolkit::TKPRO2(std::string_view block, std::string_view property, i32 column,
                            i32 ncomponents, std::span<char> comp_ids, i32 nstages,
                            std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    const Column* c = nullptr;
    const detail::Profile* p = find_profile(block, column, true, property, c, status);
    if (p == nullptr)
        return;
    if (ncomponents < 0 || nstages < 0) {
        status = fail("negative component or stage count");
        return;
    }
    const auto& comps = c->components;
    const std::size_t nc = static_cast<std::size_t>(ncomponents);
    bool ok = fill_texts(comp_ids, nc, simdata::kIdWidth, comps.size(),
                         [&](std::size_t i) { return comps[i].view(); });
    // Laid out with the caller's component count as the stride, so a caller
    // asking for fewer or more components still finds stage k at k * nc.
    const std::size_t doc_nc = comps.size();
    const std::size_t doc_ns = static_cast<std::size_t>(c->stages);
    // Computed in 64 bits because the product of two i32 counts can exceed a 32-bit size_t.
    const std::uint64_t total = std::uint64_t{nc} * static_cast<std::uint64_t>(nstages);
    const std::size_t m = static_cast<std::size_t>(std::min<std::uint64_t>(total, values.size()));
    for (std::size_t k = 0; k < m; ++k) {
        // nc cannot be zero here: a zero count makes total and m zero, so the loop does not run.
        const std::size_t s = k / nc;
        const std::size_t j = k % nc;
        values[k] = (s < doc_ns && j < doc_nc) ? p->values[s * doc_nc + j] : 0.0;
    }
    ok &= values.size() >= total;
    put_text(text12, p->desc.view());
    put_text(text16, p->units.view());
    status = ok ? 0 : fail(std::string(too_small));
}

// A block with a fault counts as having one column even when none is stored. A caller that goes on
// to ask for column 1 then gets the fault text from find_column, instead of skipping the block as
// if it had no column.
void BuiltinToolkit::TKNCOL(std::string_view block, i32& ncolumns)
{
    const Block* b = find_block(block);
    ncolumns = (b && (b->column || !b->fault.empty())) ? 1 : 0;
}

// nsets is the upper limit of the set number in TKNTPR, and npoints the number of stages shared by
// the sets.
void BuiltinToolkit::TKTREP(std::string_view block, i32 column, i32& npoints, i32& nsets)
{
    const Column* c = column_of(find_block(block), column);
    npoints = c ? clamp_count(c->tray_stages.size()) : 0;
    nsets = c ? clamp_count(c->tray_sets.size()) : 0;
}

// Reads one tray property set by number, while TKTPRP finds a set by its label. The stage list
// belongs to the column, so it is the same for whichever set is asked for.
void BuiltinToolkit::TKNTPR(std::string_view block, i32 column, i32 set, i32 npoints,
                            std::span<i32> stages, std::span<char> property, std::span<char> qual8,
                            std::span<char> phase, std::span<char> component, std::span<char> qual4,
                            std::span<char> basis, std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    const Column* c = find_column(block, column, status);
    if (c == nullptr)
        return;
    // Set numbers start at 1. Testing the lower bound first keeps zero and negative numbers away
    // from the unsigned comparison and from the set - 1 index below.
    if (set < 1 || static_cast<std::size_t>(set) > c->tray_sets.size()) {
        status =
            fail("block " + quoted(block) + " has no tray property set " + std::to_string(set));
        return;
    }
    if (npoints < 0) {
        status = fail("negative point count");
        return;
    }
    const detail::TraySet& s = c->tray_sets[static_cast<std::size_t>(set - 1)];
    const auto n = static_cast<std::size_t>(npoints);
    bool ok = fill_values(stages, n, c->tray_stages.size(),
                          [&](std::size_t i) { return c->tray_stages[i]; });
    ok &= fill_values(values, n, s.values.size(), [&](std::size_t i) { return s.values[i]; });
    const detail::PropertyLabel& l = s.label;
    put_text(property, l.name.view());
    put_text(qual8, l.qualifier.view());
    put_text(phase, l.phase.view());
    put_text(component, l.component.view());
    put_text(qual4, l.qualifier4.view());
    put_text(basis, l.basis.view());
    put_text(text12, l.desc.view());
    put_text(text16, l.units.view());
    status = ok ? 0 : fail(std::string(too_small));
}

void BuiltinToolkit::TKTPRP(std::string_view block, i32 column, i32 npoints, std::span<const i32>,
                            std::string_view property, std::string_view qual8,
                            std::string_view phase, std::string_view component,
                            std::string_view qual4, std::string_view basis,
                            std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    const Column* c = find_column(block, column, status);
    if (c == nullptr)
        return;
    // The stored label is passed in already trimmed, so only the asked text is trimmed here. A
    // blank argument matches a blank label part only; it is not a wildcard.
    const auto wanted = [](std::string_view asked, std::string_view have) {
        return trim_blanks(asked) == have;
    };
    // All six parts must agree, and the first such set is taken. The failure message below names
    // just the property, phase and basis, so a mismatch in a qualifier or the component does not
    // show in it.
    const auto it =
        std::find_if(c->tray_sets.begin(), c->tray_sets.end(), [&](const detail::TraySet& s) {
            const detail::PropertyLabel& l = s.label;
            return wanted(property, l.name.trimmed()) && wanted(qual8, l.qualifier.trimmed()) &&
                   wanted(phase, l.phase.trimmed()) && wanted(component, l.component.trimmed()) &&
                   wanted(qual4, l.qualifier4.trimmed()) && wanted(basis, l.basis.trimmed());
        });
    if (it == c->tray_sets.end()) {
        status = fail("block " + quoted(block) + " has no tray property set " + quoted(property) +
                      " with phase " + quoted(phase) + " and basis " + quoted(basis));
        return;
    }
    if (npoints < 0) {
        status = fail("negative point count");
        return;
    }
    const bool ok = fill_values(values, static_cast<std::size_t>(npoints), it->values.size(),
                                [&](std::size_t i) { return it->values[i]; });
    put_text(text12, it->label.desc.view());
    put_text(text16, it->label.units.view());
    status = ok ? 0 : fail(std::string(too_small));
}

namespace {

// Scans the list and returns the first match, recording no reason, so callers must call fail
// themselves. The pointer lives as long as the document does.
const detail::Stream* find_stream(const detail::Document& doc, std::string_view id)
{
    const std::string_view key = trim_blanks(id);
    for (const auto& s : doc.streams)
        if (s.id.trimmed() == key)
            return &s;
    return nullptr;
}

} // namespace

void BuiltinToolkit::TKNSPR(std::string_view stream, i32& nentries, i32& status)
{
    // Zeroed before the checks so that both failure paths leave a count of 0.
    nentries = 0;
    if (!doc_) {
        status = fail("no summary document is open");
        return;
    }
    const detail::Stream* s = find_stream(*doc_, stream);
    if (s == nullptr) {
        status = fail("no stream " + quoted(stream) + " in the summary document");
        return;
    }
    nentries = clamp_count(s->properties.size());
    status = 0;
}

// Returns the stream's entries as parallel arrays, where index i means the same entry in all but
// components. Size them by the count from TKNSPR.
void BuiltinToolkit::TKSPRP(std::string_view stream, i32 nentries, std::span<char> properties,
                            std::span<char> qual8, std::span<char> phases,
                            std::span<char> components, std::span<char> qual4,
                            std::span<char> bases, std::span<double> values, std::span<char> text12,
                            std::span<char> text16, i32& status)
{
    if (!doc_) {
        status = fail("no summary document is open");
        return;
    }
    const detail::Stream* s = find_stream(*doc_, stream);
    if (s == nullptr) {
        status = fail("no stream " + quoted(stream) + " in the summary document");
        return;
    }
    if (nentries < 0) {
        status = fail("negative entry count");
        return;
    }
    const auto& p = s->properties;
    const auto n = static_cast<std::size_t>(nentries);
    const std::size_t have = p.size();
    // An entry holds its own value but only an index into the document's label table. The bounds
    // are not tested here: i stays below have because the fill helpers call it only for available
    // entries.
    const auto label = [&](std::size_t i) -> const detail::PropertyLabel& {
        return doc_->labels[p[i].label];
    };
    bool ok = fill_texts(properties, n, simdata::kNameWidth, have,
                         [&](std::size_t i) { return label(i).name.view(); });
    ok &= fill_texts(qual8, n, simdata::kIdWidth, have,
                     [&](std::size_t i) { return label(i).qualifier.view(); });
    ok &= fill_texts(phases, n, simdata::kIdWidth, have,
                     [&](std::size_t i) { return label(i).phase.view(); });
    ok &= fill_texts(qual4, n, simdata::kShortWidth, have,
                     [&](std::size_t i) { return label(i).qualifier4.view(); });
    ok &= fill_texts(bases, n, simdata::kShortWidth, have,
                     [&](std::size_t i) { return label(i).basis.view(); });
    ok &= fill_values(values, n, have, [&](std::size_t i) { return p[i].value; });
    ok &= fill_texts(text12, n, simdata::kNameWidth, have,
                     [&](std::size_t i) { return label(i).desc.view(); });
    ok &= fill_texts(text16, n, simdata::kUnitsWidth, have,
                     [&](std::size_t i) { return label(i).units.view(); });

    // The component array names the components of a run entry by entry, not
    // the entries themselves: distinct identifiers in order of first
    // appearance, blanks after.
    std::vector<const detail::Text<simdata::kIdWidth>*> distinct;
    // The views refer to text held by the document's labels. That is why component below is a
    // reference: a view of a local copy would be left dangling after its iteration.
    std::unordered_set<std::string_view> seen;
    for (const auto& e : p) {
        const detail::Text<simdata::kIdWidth>& component = doc_->labels[e.label].component;
        if (component.trimmed().empty())
            continue;
        // insert reports whether the identifier is new. For entries with components blank, H2O,
        // N2, H2O the list becomes H2O, N2, and with n = 4 the last two fields are blank.
        if (seen.insert(component.view()).second)
            distinct.push_back(&component);
    }
    // The available count is distinct.size(), not have; passing have would read past the end of
    // distinct whenever a component repeats or is blank.
    ok &= fill_texts(components, n, simdata::kIdWidth, distinct.size(),
                     [&](std::size_t i) { return distinct[i]->view(); });
    status = ok ? 0 : fail(std::string(too_small));
}

// Frees the document and with it whatever pointers refer into it. Calling it with nothing open is
// harmless, and the last recorded reason is kept.
void BuiltinToolkit::TKCLOS(i32, i32, i32, i32)
{
    doc_.reset();
}

} // namespace toolkit
