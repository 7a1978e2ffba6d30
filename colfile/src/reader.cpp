/*
 * Turns the text of a column data file into a ColumnData, or into a ReadError that says where and
 * why reading stopped. The text is cut into lines once, and Parser then walks them forward in the
 * order the format fixes, from the version line through counts, names, units and stage tables to
 * feeds, products and closing flags. The reading helpers share one position and one error record
 * and return false on failure, so callers chain them with || and stop at the first problem. The
 * order of calls matters twice: a call takes the next line, and the counts read early size the
 * vectors that later lines fill.
 */
#include "colfile/reader.h"

#include "simdata/text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

namespace colfile {

std::string ReadError::message() const
{
    if (line <= 0)
        return what;
    return "line " + std::to_string(line) + ": " + what;
}

namespace {

using simdata::STREAM;
using simdata::TRAY;

// What the first line of every column data file names.
constexpr std::string_view kFormatName = "COL Data File";

// A line's fields are padded with blanks and tabs.
std::string_view trim(std::string_view s)
{
    return simdata::trim(s, " \t");
}

// Quotes a piece of the file for an error message. Long input is cut so that it cannot swamp the
// message: a line of 75 characters shows its first 60 and then "..." inside the quotes.
std::string show(std::string_view s)
{
    constexpr std::size_t kShown = 60;
    std::string q = "\"";
    q.append(s.substr(0, kShown));
    if (s.size() > kShown)
        q.append("...");
    q.append("\"");
    return q;
}

// Splits at ',' into trimmed fields.
std::vector<std::string_view> fields_of(std::string_view s)
{
    // The views point into the text of s, so they last as long as that text does. There is at
    // least one field, even for empty input, and a trailing comma adds an empty one: "1, 2," gives
    // "1", "2" and "".
    std::vector<std::string_view> out;
    for (;;) {
        const auto comma = s.find(',');
        // With no comma left, find() returns npos and substr() takes the whole rest, so the last
        // field needs no separate case.
        out.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos)
            return out;
        s.remove_prefix(comma + 1);
    }
}

// The part of a keyed line after "key =", or nullopt when the line has another key.
std::optional<std::string_view> value_of(std::string_view line, std::string_view key)
{
    // Splitting at the first '=' lets the value itself contain one. The key is compared without
    // its padding, but the value is returned untrimmed so that text_after() can decide which
    // blanks belong to it.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)) != key)
        return std::nullopt;
    return line.substr(eq + 1);
}

// A text value: what follows the one blank the writer puts after its separator.
std::string text_after(std::string_view rest)
{
    // One blank goes and the others stay as part of the text: "  ab" becomes " ab", and trailing
    // blanks are kept too. The result is a copy, independent of the file's text.
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return std::string(rest);
}

// A forward cursor over the lines of one file. It keeps views and copies no text, so the text
// given to the constructor must outlive the Parser.
class Parser {
  public:
    explicit Parser(std::string_view text)
    {
        // Stops when the text is used up, so a final newline adds no empty line: "a\nb\n" and
        // "a\nb" both give two lines.
        while (!text.empty()) {
            const auto nl = text.find('\n');
            std::string_view line = text.substr(0, nl);
            // Dropping the '\r' lets files with CRLF line ends compare equal to those with plain
            // LF, which exact() depends on.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            lines_.push_back(line);
            if (nl == std::string_view::npos)
                break;
            text.remove_prefix(nl + 1);
        }
    }

    // Meant for one run per Parser, since it goes on from the current position. After false, data
    // may be partly filled and error() tells why.
    bool read(ColumnData& data);
    const ReadError& error() const { return error_; }

  private:
    std::vector<std::string_view> lines_;
    std::size_t pos_ = 0; // index of the next line
    ReadError error_;

    // The position has already moved past the line last taken, so its 0-based index equals that
    // line's 1-based number. After taking lines_[4] the position is 5, and 5 is the number to
    // report.
    int line_no() const { return static_cast<int>(pos_); } // of the line last taken

    // Returns false so that callers can write "return fail(...)". It reports the line last taken,
    // so a line that was merely peeked at must be taken before the call.
    bool fail(std::string what)
    {
        error_.line = line_no();
        error_.what = std::move(what);
        return false;
    }

    bool at_end() const { return pos_ >= lines_.size(); }
    // The end of the file looks like an empty line here, so callers test at_end() first where the
    // difference matters.
    std::string_view peek() const { return at_end() ? std::string_view{} : lines_[pos_]; }

    bool next(std::string_view& line, std::string_view expecting)
    {
        if (at_end()) {
            error_.line = static_cast<int>(lines_.size()) + 1;
            error_.what = "the file ends where " + std::string(expecting) + " should follow";
            return false;
        }
        line = lines_[pos_++];
        return true;
    }

    // Compares the whole line with no trimming, so a stray blank at either end is an error, unlike
    // in heading().
    bool exact(std::string_view text)
    {
        std::string_view line;
        if (!next(line, show(text)))
            return false;
        if (line != text)
            return fail("expected " + show(text) + ", found " + show(line));
        return true;
    }

    // A line holding just blanks and tabs counts as blank.
    bool blank(std::string_view after)
    {
        std::string_view line;
        if (!next(line, "a blank line"))
            return false;
        if (!trim(line).empty())
            return fail("expected a blank line after " + std::string(after) + ", found " +
                        show(line));
        return true;
    }

    // A heading line "[### name]"; an empty name accepts any heading.
    bool heading(std::string_view name)
    {
        std::string_view line;
        const std::string shown = name.empty()
                                      ? std::string("a heading line")
                                      : "the heading " + show("[### " + std::string(name) + "]");
        if (!next(line, shown))
            return false;
        const std::string_view t = trim(line);
        // The order of the tests matters. An empty or short line already differs from "[###", so
        // back() is not reached on an empty view. Past both tests the line has at least 5
        // characters, which keeps size() - 5 from wrapping. "[### Unit Names]" has 16, and the 11
        // after the first 4 trim to "Unit Names".
        if (t.substr(0, 4) != "[###" || t.back() != ']' ||
            (!name.empty() && trim(t.substr(4, t.size() - 5)) != name))
            return fail("expected " + shown + ", found " + show(line));
        return true;
    }

    // Takes the line even when its key is wrong, so the error carries that line's number. `rest`
    // is set on success alone and still has its leading blank.
    bool keyed(std::string_view key, std::string_view& rest)
    {
        std::string_view line;
        if (!next(line, "the key " + std::string(key)))
            return false;
        const auto v = value_of(line, key);
        if (!v)
            return fail("missing key " + std::string(key) + ", found " + show(line));
        rest = *v;
        return true;
    }

    // An int or a double, as printf wrote it (a leading + allowed).
    template <class Number> bool number(std::string_view field, Number& out, std::string_view what)
    {
        std::string_view s = trim(field);
        // std::from_chars does not accept a leading plus sign, so it is removed first.
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole field must be used up. "1.5" read into an int stops at the point and fails, as
        // does "12x". A value too large for the type fails through ec.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size())
            return fail("bad number " + show(trim(field)) + " for " + std::string(what));
        return true;
    }

    // A keyed line of exactly `n` comma-separated fields.
    bool keyed_fields(std::string_view key, std::size_t n, std::vector<std::string_view>& out)
    {
        std::string_view rest;
        if (!keyed(key, rest))
            return false;
        // The views in `out` point into the file's text. Once this returns true, callers may index
        // up to n - 1 without testing the size again.
        out = fields_of(rest);
        if (out.size() != n)
            return fail(std::string(key) + " needs " + std::to_string(n) + " values, found " +
                        std::to_string(out.size()));
        return true;
    }

    bool keyed_int(std::string_view key, int& out)
    {
        std::string_view rest;
        return keyed(key, rest) && number(rest, out, key);
    }

    // Trailing blanks of the line stay in the text, because text_after() strips no more than one
    // leading blank.
    bool keyed_text(std::string_view key, std::string& out)
    {
        std::string_view rest;
        if (!keyed(key, rest))
            return false;
        out = text_after(rest);
        return true;
    }

    // A count that the rest of the file must be able to hold: no more than
    // the lines it has, so that a damaged count cannot ask for a huge block.
    bool count(std::string_view key, int& out)
    {
        if (!keyed_int(key, out))
            return false;
        // Tested before the cast below, which would turn -1 into a huge value and report it as too
        // many lines.
        if (out < 0)
            return fail(std::string(key) + " is negative");
        if (static_cast<std::size_t>(out) > lines_.size())
            return fail(std::string(key) + " = " + std::to_string(out) + " but the file has only " +
                        std::to_string(lines_.size()) + " lines");
        return true;
    }

    // "key = n, text": the position n and the text after its comma.
    bool numbered_text(std::string_view key, int expected, std::string_view what, std::string& out,
                       int* number_read = nullptr)
    {
        std::string_view rest;
        if (!keyed(key, rest))
            return false;
        // The first comma ends the number, so the text may hold further commas: "3, A, B" gives 3
        // and "A, B".
        const auto comma = rest.find(',');
        if (comma == std::string_view::npos)
            return fail(std::string(key) + " needs a number and a name");
        int n = 0;
        if (!number(rest.substr(0, comma), n, key))
            return false;
        // With number_read the caller gets whatever number stands there and must check it, and
        // `expected` is ignored. Without it the number must match `expected`.
        if (number_read)
            *number_read = n;
        else if (n != expected)
            return fail(std::string(what) + " numbered " + std::to_string(n) + ", expected " +
                        std::to_string(expected));
        out = text_after(rest.substr(comma + 1));
        return true;
    }

    // One line per stage (or entry) "key = k, k, a, b" or "key = k, a, b".
    bool stage_index(std::string_view field, int expected, std::string_view key)
    {
        int n = 0;
        if (!number(field, n, key))
            return false;
        // Callers pass stages in rising order, so a skipped or repeated stage is caught on the
        // line where it happens.
        if (n != expected)
            return fail(std::string(key) + " line for stage " + std::to_string(n) + ", expected " +
                        std::to_string(expected));
        return true;
    }

    // A loop of `n` lines with the same key ended: the next line must not be one more.
    bool loop_done(std::string_view key, int n, std::string_view count_key)
    {
        // On success the line is just peeked at and left for the next reader.
        if (!at_end() && value_of(peek(), key)) {
            // Takes the surplus line so that fail() reports its number and not that of the last
            // good line.
            ++pos_;
            return fail("more " + std::string(key) + " lines than " + std::string(count_key) +
                        " = " + std::to_string(n));
        }
        return true;
    }

    // Entered a loop line that has another key: too few lines for the count.
    bool loop_line(std::string_view key, int have, int n, std::string_view count_key)
    {
        // The end of the file also returns true: the read that follows in the caller then reports
        // it through next(), which says what was expected.
        if (at_end() || value_of(peek(), key))
            return true;
        // Takes the foreign line for the line number; the message then shows it from pos_ - 1.
        ++pos_;
        return fail("only " + std::to_string(have) + " " + std::string(key) + " lines for " +
                    std::string(count_key) + " = " + std::to_string(n) + ", found " +
                    show(lines_[pos_ - 1]));
    }

    bool pair_lines(std::string_view key, std::vector<TRAY>& trays, double TRAY::*a,
                    double TRAY::*b);
    bool streams(bool feeds, int count, std::size_t ncomp, std::vector<STREAM>& out,
                 std::vector<simdata::i32>& stages);
    bool stage_lines(simdata::COLUMN& col);
};

// Reads one line per tray and stores its two values in the members a and b point to. The trays
// must already be sized, as their number is the stage count. For temperature and pressure, "2, 2,
// 80.5, 1.2" sets temp to 80.5 and pres to 1.2 in trays[1].
bool Parser::pair_lines(std::string_view key, std::vector<TRAY>& trays, double TRAY::*a,
                        double TRAY::*b)
{
    const int n = static_cast<int>(trays.size());
    std::vector<std::string_view> f;
    for (int k = 1; k <= n; ++k) {
        TRAY& s = trays[static_cast<std::size_t>(k - 1)];
        // loop_line() comes first so that a shortage is reported as too few lines, not as a
        // missing key. keyed_fields() must succeed before f[0] to f[3] are used.
        if (!loop_line(key, k - 1, n, "CSM_NumStages") || !keyed_fields(key, 4, f) ||
            !stage_index(f[0], k, key) || !stage_index(f[1], k, key) || !number(f[2], s.*a, key) ||
            !number(f[3], s.*b, key))
            return false;
    }
    return loop_done(key, n, "CSM_NumStages");
}

// The file lists the material streams only, by their positions among all
// `count`: each is put at its position, the rest stay without a type.
bool Parser::streams(bool feeds, int count, std::size_t ncomp, std::vector<STREAM>& out,
                     std::vector<simdata::i32>& stages)
{
    const std::string_view kind = feeds ? "feed" : "product";
    const std::string_view count_key = feeds ? "CSM_NumFeeds" : "CSM_NumProducts";
    const std::string_view name_key = feeds ? "CSM_FeedName" : "CSM_ProdName";
    // Listed in the order the lines stand in the file. Row i of `values` below holds the targets
    // for keys[i], so the two tables must change together.
    const std::string_view keys[4] = {
        feeds ? "CSM_FeedTempPress" : "CSM_ProdTempPress",
        feeds ? "CSM_FeedLFlowVFlow" : "CSM_ProdLFlowVFlow",
        feeds ? "CSM_FeedLVEnthalpy" : "CSM_ProdLVEnthalpy",
        feeds ? "CSM_FeedLVEntropy" : "CSM_ProdLVEntropy",
    };
    const std::string_view comp_key = feeds ? "CSM_FeedCompn" : "CSM_ProdCompn";

    if (!heading(feeds ? "Feed Information" : "Product Information"))
        return false;
    // Sizing both vectors up front lets a position serve directly as an index. With a count of 3
    // and just stream 2 listed, out[1] and stages[1] are filled while the others keep a default
    // STREAM and stage 0.
    out.assign(std::size_t(count), STREAM{});
    stages.assign(std::size_t(count), 0);
    std::vector<int> listed; // the numbers, in file order
    int last = 0;
    // No count of listed streams is read; the block ends at the first line with another key.
    while (!at_end() && value_of(peek(), name_key)) {
        std::string name;
        int position = 0;
        if (!numbered_text(name_key, 0, kind, name, &position))
            return false;
        // Positions must strictly rise. As `last` starts at 0, the same test also turns away zero
        // and negative numbers, so position - 1 is a valid lower index; the next test guards the
        // upper end.
        if (position <= last)
            return fail(std::string(kind) + " number " + std::to_string(position) +
                        " does not follow " + std::to_string(last));
        if (position > count)
            return fail(std::string(kind) + " number " + std::to_string(position) + " is beyond " +
                        std::string(count_key) + " = " + std::to_string(count));
        last = position;
        listed.push_back(position);
        STREAM& s = out[std::size_t(position - 1)];
        s.id = std::move(name);
        s.type = "MATERIAL";
        simdata::i32& stage_of = stages[std::size_t(position - 1)];
        // The pointers go into an element of `out`, which must not be resized while they are in
        // use.
        double* values[4][2] = {{&s.temp, &s.pres},
                                {&s.liq_flow, &s.vap_flow},
                                {&s.liq_enth, &s.vap_enth},
                                {&s.liq_entr, &s.vap_entr}};
        for (int i = 0; i < 4; ++i) {
            std::vector<std::string_view> f;
            int n = 0, stage = 0;
            if (!keyed_fields(keys[i], 4, f) || !number(f[0], n, keys[i]) ||
                !number(f[1], stage, keys[i]) || !number(f[2], *values[i][0], keys[i]) ||
                !number(f[3], *values[i][1], keys[i]))
                return false;
            if (n != position)
                return fail(std::string(keys[i]) + " for " + std::string(kind) + " " +
                            std::to_string(n) + " inside the lines of " + std::string(kind) + " " +
                            std::to_string(position));
            // The first of the four lines sets the stage and the other three must agree. If
            // temperature and pressure name stage 5 and the flows name stage 6, the file is
            // rejected.
            if (i == 0)
                stage_of = stage;
            else if (stage != stage_of)
                return fail(std::string(keys[i]) + " gives stage " + std::to_string(stage) +
                            ", the lines before it " + std::to_string(stage_of));
        }
    }
    if (!heading(feeds ? "Feed Compositions (Molar Fraction)"
                       : "Product Compositions (Molar Fraction)"))
        return false;
    const int C = static_cast<int>(ncomp);
    // Compositions come in the same order as the name lines, and just for the streams listed
    // there. Each block has its own heading, whose text is not checked.
    for (const int position : listed) {
        STREAM& s = out[std::size_t(position - 1)];
        if (!heading(""))
            return false;
        s.x.resize(ncomp);
        s.y.resize(ncomp);
        for (int c = 1; c <= C; ++c) {
            std::vector<std::string_view> f;
            int n = 0, comp = 0;
            if (!loop_line(comp_key, c - 1, C, "CSM_NumComponents") ||
                !keyed_fields(comp_key, 4, f) || !number(f[0], n, comp_key) ||
                !number(f[1], comp, comp_key))
                return false;
            // Both numbers on the line are checked before its values are stored, so a swapped line
            // cannot put a fraction under the wrong component.
            if (n != position || comp != c)
                return fail(std::string(comp_key) + " for " + std::string(kind) + " " +
                            std::to_string(n) + " component " + std::to_string(comp) +
                            ", expected " + std::string(kind) + " " + std::to_string(position) +
                            " component " + std::to_string(c));
            if (!number(f[2], s.x[std::size_t(c - 1)], comp_key) ||
                !number(f[3], s.y[std::size_t(c - 1)], comp_key))
                return false;
        }
        if (!loop_done(comp_key, C, "CSM_NumComponents"))
            return false;
    }
    return blank(feeds ? "the feed compositions" : "the product compositions");
}

// The heat duties, the stage by stage information and the stage compositions,
// into the column's trays (already sized).
bool Parser::stage_lines(simdata::COLUMN& col)
{
    // read() must have set both counts and sized the trays, with their x and y, before this runs.
    const int N = col.nstages, C = col.ncomponents;
    if (!heading("Heat Flow / Duty Per Stage") || !heading(""))
        return false;
    // A duty line holds the stage once and a single value, which is why pair_lines() does not fit
    // here.
    for (int k = 1; k <= N; ++k) {
        std::vector<std::string_view> f;
        if (!loop_line("CSM_HeatDuty", k - 1, N, "CSM_NumStages") ||
            !keyed_fields("CSM_HeatDuty", 2, f) || !stage_index(f[0], k, "CSM_HeatDuty") ||
            !number(f[1], col.trays[std::size_t(k - 1)].duty, "CSM_HeatDuty"))
            return false;
    }
    if (!loop_done("CSM_HeatDuty", N, "CSM_NumStages") || !blank("the heat duties"))
        return false;

    // The chain follows the file's order, and each call takes its own lines, so the calls cannot
    // be rearranged. An empty heading name stands for a subheading whose text is not checked.
    if (!heading("Stage by Stage Information") || !heading("") ||
        !pair_lines("CSM_StgByStgTempPress", col.trays, &TRAY::temp, &TRAY::pres) || !heading("") ||
        !pair_lines("CSM_StgByStgLFlowVFlow", col.trays, &TRAY::liq_flow, &TRAY::vap_flow) ||
        !heading("") ||
        !pair_lines("CSM_StgByStgLVEnthalpy", col.trays, &TRAY::liq_enth, &TRAY::vap_enth) ||
        !heading("") ||
        !pair_lines("CSM_StgByStgLVEntropy", col.trays, &TRAY::liq_entr, &TRAY::vap_entr) ||
        !blank("the stage by stage information"))
        return false;

    constexpr std::string_view kComp = "CSM_StageComposition";
    if (!heading("Stage by Stage Composition (Molar Fraction)") || !heading(""))
        return false;
    for (int k = 1; k <= N; ++k) {
        TRAY& s = col.trays[std::size_t(k - 1)];
        for (int c = 1; c <= C; ++c) {
            std::vector<std::string_view> f;
            int kk = 0, cc = 0;
            // One key runs through all stages, so progress is counted over the whole block. With 3
            // components, stage 2 component 1 comes after (2 - 1) * 3 + 0 = 3 lines. read() has
            // already bounded N * C by the number of lines.
            if (!loop_line(kComp, (k - 1) * C + c - 1, N * C,
                           "CSM_NumStages x CSM_NumComponents") ||
                !keyed_fields(kComp, 4, f) || !number(f[0], kk, kComp) || !number(f[1], cc, kComp))
                return false;
            // Components change fastest: all lines of stage 1 come before the first of stage 2.
            if (kk != k || cc != c)
                return fail(std::string(kComp) + " for stage " + std::to_string(kk) +
                            " component " + std::to_string(cc) + ", expected stage " +
                            std::to_string(k) + " component " + std::to_string(c));
            if (!number(f[2], s.x[std::size_t(c - 1)], kComp) ||
                !number(f[3], s.y[std::size_t(c - 1)], kComp))
                return false;
        }
    }
    return loop_done(kComp, N * C, "CSM_NumStages x CSM_NumComponents") &&
           blank("the stage compositions");
}

// Fills data as it goes, so the caller must discard it when this returns false.
bool Parser::read(ColumnData& data)
{
    simdata::COLUMN& col = data.column;
    simdata::ASPSIMINFO& info = data.info;
    std::string_view line;
    if (!next(line, "the version line"))
        return false;
    // Searches within the line, so other text may stand around the format's name.
    if (line.find(kFormatName) == std::string_view::npos)
        return fail("not a column data file: the first line is " + show(line));
    if (!blank("the version line") || !exact("[COUNTERS]"))
        return false;
    // The value must parse as an int, but it does not affect what is read next.
    int present = 0;
    if (!keyed_int("CSM_Present", present) || !blank("the counters") || !exact("[DATA]") ||
        !heading("Project Description"))
        return false;

    // Proj_Descript = n, label : text
    const auto description = [&](int n, std::string_view label, std::string& text) {
        std::string_view rest;
        if (!keyed("Proj_Descript", rest))
            return false;
        const auto comma = rest.find(',');
        int got = 0;
        // When number() fails, its message is replaced by the broader one here; the line number
        // stays the same.
        if (comma == std::string_view::npos || !number(rest.substr(0, comma), got, "Proj_Descript"))
            return fail("Proj_Descript needs a number and a text");
        if (got != n)
            return fail("Proj_Descript line " + std::to_string(got) + ", expected " +
                        std::to_string(n));
        // For "1, Run ID : ABC" and the label "Run ID :", the blank after the comma goes first,
        // then the label is matched and cut off, and text_after() turns " ABC" into "ABC".
        std::string_view after = rest.substr(comma + 1);
        if (!after.empty() && after.front() == ' ')
            after.remove_prefix(1);
        if (after.substr(0, label.size()) != label)
            return fail("expected " + show(label) + " after Proj_Descript " + std::to_string(n));
        text = text_after(after.substr(label.size()));
        return true;
    };
    std::string counts;
    if (!description(1, "Run ID :", info.runid) || !description(2, "Date :", info.date) ||
        !description(3, "Number of blocks/streams :", counts))
        return false;
    const auto slash = counts.find('/');
    if (slash == std::string::npos)
        return fail("expected the blocks and streams as \"n / m\", found " + show(counts));
    // No further line has been taken, so an error here still carries the third description's
    // number. "12 / 30" gives 12 blocks and 30 streams, as number() trims the blanks around the
    // slash.
    if (!number(std::string_view(counts).substr(0, slash), info.nblocks, "the number of blocks") ||
        !number(std::string_view(counts).substr(slash + 1), info.nstreams, "the number of streams"))
        return false;
    // The simulator data's version and date are the format's, the same in every file.
    std::string version, date;
    if (!blank("the project description") || !heading("CSM - SIMULATOR DATA") ||
        !keyed_text("CSM_VersNo", version) || !keyed_text("CSM_Date", date) ||
        !keyed_text("CSM_ColName", col.name))
        return false;
    int C = 0, N = 0;
    // The four counts that size vectors go through count(); the number of pumparounds sizes
    // nothing here and is read as a plain int.
    if (!count("CSM_NumComponents", C) || !count("CSM_NumStages", N) ||
        !count("CSM_NumFeeds", col.nfeeds) || !count("CSM_NumProducts", col.nproducts) ||
        !keyed_int("CSM_NumPumpArounds", col.npumparounds) || !blank("the column's counts"))
        return false;
    // Each count may pass alone while the product does not: in a file of 1000 lines, 1000
    // components and 1000 stages would ask for 1000000 composition lines. The 64-bit product keeps
    // large counts from wrapping, and count() has ruled out negative ones.
    if (std::uint64_t(C) * std::uint64_t(N) > lines_.size())
        return fail("CSM_NumStages x CSM_NumComponents = " + std::to_string(std::uint64_t(C) * N) +
                    " composition lines, but the file has only " + std::to_string(lines_.size()) +
                    " lines");

    if (!heading("Component Names"))
        return false;
    col.ncomponents = C;
    col.comp_names.resize(std::size_t(C));
    for (int c = 1; c <= C; ++c)
        if (!loop_line("CSM_CompName", c - 1, C, "CSM_NumComponents") ||
            !numbered_text("CSM_CompName", c, "component", col.comp_names[std::size_t(c - 1)]))
            return false;
    if (!loop_done("CSM_CompName", C, "CSM_NumComponents") || !blank("the component names"))
        return false;

    if (!heading("Unit Names") || !keyed_text("CSM_FlowUnit", data.units.flow) ||
        !keyed_text("CSM_TempUnit", data.units.temp) ||
        !keyed_text("CSM_PressureUnit", data.units.pres) ||
        !keyed_text("CSM_EnthalpyUnit", data.units.enth) ||
        !keyed_text("CSM_EntropyUnit", data.units.entr) ||
        !keyed_text("CSM_HeatFlowUnit", data.units.heat) || !blank("the unit names"))
        return false;

    if (!heading("Unit Conversions To SI"))
        return false;
    // Pairs each key with the member it fills. The order is that of the file, since keyed()
    // accepts nothing but the next line.
    const std::pair<std::string_view, double Conversions::*> conversions[] = {
        {"CSM_FlowConv", &Conversions::flow},
        {"CSM_TempConv", &Conversions::temp},
        {"CSM_PressureConv", &Conversions::pres},
        {"CSM_EnthalpyConv", &Conversions::enth},
        {"CSM_EntropyConv", &Conversions::entr},
        {"CSM_HeatFlowConv", &Conversions::heat},
        {"CSM_TempOffset", &Conversions::temp_offset},
        {"CSM_PressOffset", &Conversions::pres_offset},
    };
    for (const auto& [key, member] : conversions) {
        std::string_view rest;
        if (!keyed(key, rest))
            return false;
        // "value, ; (unit)": the comment names the unit for people.
        if (!number(fields_of(rest.substr(0, rest.find(';')))[0], data.conversions.*member, key))
            return false;
    }
    if (!blank("the unit conversions"))
        return false;

    col.nstages = N;
    // Each tray starts with C places in x and y, because stage_lines() writes fractions by index
    // and does not resize.
    TRAY blank_tray;
    blank_tray.x.resize(std::size_t(C));
    blank_tray.y.resize(std::size_t(C));
    col.trays.assign(std::size_t(N), blank_tray);
    if (!stage_lines(col))
        return false;

    // Feeds stand before products in the file, and the two blocks differ in their keys and
    // headings but not in their layout.
    if (!streams(true, col.nfeeds, std::size_t(C), col.feeds, col.feed_stage) ||
        !streams(false, col.nproducts, std::size_t(C), col.products, col.product_stage))
        return false;

    // The closing flags are the format's too.
    int flash = 0, pp_data = 0, ff_data = 0;
    if (!heading("Miscellaneous Information") || !keyed_int("CSM_FlashCondition", flash) ||
        !keyed_int("CSM_PPDataPres", pp_data) || !keyed_int("CSM_FFDataPres", ff_data))
        return false;
    // The closing blank line may be missing; nothing but blank lines may follow.
    while (!at_end()) {
        // The position moves before the test, so an error names the offending line.
        if (!trim(lines_[pos_++]).empty())
            return fail("unexpected text after the end of the column: " + show(lines_[pos_ - 1]));
    }
    return true;
}

} // namespace

// Sets the column on success and the error on failure, not both. The text needs to live just for
// the call, since names and labels are copied into strings.
ReadResult read_column_file(std::string_view text)
{
    ReadResult result;
    Parser parser(text);
    ColumnData data;
    if (parser.read(data))
        result.column = std::move(data);
    else
        result.error = parser.error();
    return result;
}

// Loads the whole file first, as Parser works on views into one block of text. Binary mode leaves
// line ends as they are, and the Parser's constructor deals with them.
ReadResult read_column_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ReadResult result;
        result.error.what = "cannot open " + path.string();
        return result;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        ReadResult result;
        result.error.what = "cannot read " + path.string();
        return result;
    }
    return read_column_file(std::string_view(text));
}

// A cheap check that reads one line and applies the same test as Parser::read(). True does not
// mean that the rest will parse; a file that is empty or cannot be opened gives false.
bool is_column_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string first;
    return in && std::getline(in, first) && first.find(kFormatName) != std::string::npos;
}

} // namespace colfile
