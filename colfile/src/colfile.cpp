#include "colfile/colfile.h"

#include "colfile/atomic_write.h"
#include "colfile/printf_format.h"
#include "number_formats.h"
#include "simdata/paths.h"
#include "simdata/text.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace colfile {

namespace {

using simdata::COLUMN;
using simdata::STREAM;
using simdata::TRAY;

constexpr std::string_view kCrLf = "\r\n";

// The unit conversion block and the closing flags are the same in every file.
constexpr std::string_view kConversions =
    "[### Unit Conversions To SI]\r\n"
    "CSM_FlowConv    =    1000.0000,      ; (Mol/s)\r\n"
    "CSM_TempConv    =       1.0000,      ; (C)\r\n"
    "CSM_PressureConv=       1.0000,      ; (N/M2)\r\n"
    "CSM_EnthalpyConv=       0.0010,      ; (J/Mol)\r\n"
    "CSM_EntropyConv =       0.0010,      ; (J/Mol-C)\r\n"
    "CSM_HeatFlowConv=       1.0000,      ; (J/s)\r\n"
    "CSM_TempOffset  =    -273.1500,      ; (Temperature Offset)\r\n"
    "CSM_PressOffset =       0.0000,      ; (Pressure Offset)\r\n"
    "\r\n";

constexpr std::string_view kMiscellaneous = "[### Miscellaneous Information]\r\n"
                                            "CSM_FlashCondition = 1   \r\n"
                                            "CSM_PPDataPres = 0   \r\n"
                                            "CSM_FFDataPres = 0   \r\n"
                                            "\r\n";

std::size_t count_material(const std::vector<STREAM>& streams, int n)
{
    std::size_t m = 0;
    for (int i = 0; i < n; ++i)
        m += is_material(streams[static_cast<std::size_t>(i)]) ? 1 : 0;
    return m;
}

bool counts_fit(const COLUMN& col)
{
    const auto fits = [](int n, std::size_t room) { return n <= 0 || std::size_t(n) <= room; };
    return fits(col.ncomponents, col.comp_names.size()) && fits(col.nstages, col.trays.size()) &&
           fits(col.nfeeds, col.feeds.size()) && fits(col.nfeeds, col.feed_stage.size()) &&
           fits(col.nproducts, col.products.size()) &&
           fits(col.nproducts, col.product_stage.size());
}

// The file's text, line by line. Held whole, or with a sink handed to the
// sink whenever a good piece has gathered, so that a large file never sits
// in memory at once.
class Lines {
  public:
    explicit Lines(std::string& out, const ByteSink* sink = nullptr) : out_(out), sink_(sink) {}

    Lines& text(std::string_view s)
    {
        out_.append(s);
        return *this;
    }
    Lines& d(int v, int width = 0)
    {
        append_d(out_, v, width);
        return *this;
    }
    Lines& g(double v, formats::NumberFormat f)
    {
        append_g(out_, v, f.width, f.precision);
        return *this;
    }
    void end()
    {
        out_.append(kCrLf);
        if (sink_ && out_.size() >= kPiece)
            pass_on();
    }
    void line(std::string_view s)
    {
        out_.append(s);
        end();
    }
    /// Hands on what is left; whether every piece was taken.
    bool finish()
    {
        if (sink_)
            pass_on();
        return ok_;
    }

    static constexpr std::size_t kPiece = 64 * 1024;

  private:
    std::string& out_;
    const ByteSink* sink_;
    bool ok_ = true;

    void pass_on()
    {
        // After a failed write the rest is formatted but goes nowhere.
        ok_ = ok_ && (*sink_)(out_);
        out_.clear();
    }
};

// Feeds and products share one layout; only the key words and headings differ.
struct StreamSection {
    std::string_view heading;
    std::string_view name_key, temp_key, flow_key, enth_key, entr_key;
    std::string_view comp_heading, comp_subheading, comp_key;
};

constexpr StreamSection kFeeds{
    "[### Feed Information]",
    "CSM_FeedName       =    ",
    "CSM_FeedTempPress  =    ",
    "CSM_FeedLFlowVFlow =    ",
    "CSM_FeedLVEnthalpy =    ",
    "CSM_FeedLVEntropy  =    ",
    "[### Feed Compositions (Molar Fraction)]",
    "[###          Stage     Compn   Liquid        Vapour]",
    "CSM_FeedCompn = ",
};

constexpr StreamSection kProducts{
    "[### Product Information]",
    "CSM_ProdName       =    ",
    "CSM_ProdTempPress  =    ",
    "CSM_ProdLFlowVFlow =    ",
    "CSM_ProdLVEnthalpy =    ",
    "CSM_ProdLVEntropy  =    ",
    "[### Product Compositions (Molar Fraction)]",
    "[###        Product      CompnLiquid     Vapour]",
    "CSM_ProdCompn = ",
};

void write_streams(Lines& out, const StreamSection& sec, const std::vector<STREAM>& streams,
                   const std::vector<simdata::i32>& stages, int n, int ncomp)
{
    out.line(sec.heading);
    for (int i = 0; i < n; ++i) {
        const STREAM& s = streams[static_cast<std::size_t>(i)];
        if (!is_material(s))
            continue;
        const int num = i + 1;
        const int stage = stages[static_cast<std::size_t>(i)];
        out.text(sec.name_key).d(num, 2).text(", ").text(s.id).end();
        out.text(sec.temp_key)
            .d(num, 2)
            .text(", ")
            .d(stage, 3)
            .text(",  ")
            .g(s.temp, formats::kStreamTemp);
        out.text(",  ").g(s.pres, formats::kStreamPres).end();
        out.text(sec.flow_key).d(num, 2).text(", ").d(stage, 3).text(",  ");
        out.g((1.0 - s.vfrac) * s.flow, formats::kStreamFlow)
            .text(",  ")
            .g(s.vfrac * s.flow, formats::kStreamFlow)
            .end();
        out.text(sec.enth_key)
            .d(num, 2)
            .text(", ")
            .d(stage, 3)
            .text(",  ")
            .g(s.liq_enth, formats::kStreamEnergy);
        out.text(",  ").g(s.vap_enth, formats::kStreamEnergy).end();
        out.text(sec.entr_key)
            .d(num, 2)
            .text(", ")
            .d(stage, 3)
            .text(",  ")
            .g(s.liq_entr, formats::kStreamEnergy);
        out.text(",  ").g(s.vap_entr, formats::kStreamEnergy).end();
    }
    out.line(sec.comp_heading);
    for (int i = 0; i < n; ++i) {
        const STREAM& s = streams[static_cast<std::size_t>(i)];
        if (!is_material(s))
            continue;
        out.line(sec.comp_subheading);
        for (int c = 0; c < ncomp; ++c) {
            out.text(sec.comp_key).d(i + 1, 3).text(", ").d(c + 1, 2).text(",  ");
            out.g(s.x[static_cast<std::size_t>(c)], formats::kStreamFraction).text(",  ");
            out.g(s.y[static_cast<std::size_t>(c)], formats::kStreamFraction).end();
        }
    }
    out.end();
}

template <class Value>
void write_stage_pairs(Lines& out, const std::vector<TRAY>& trays, int nstages,
                       std::string_view key, formats::NumberFormat f, Value first, Value second)
{
    for (int k = 1; k <= nstages; ++k) {
        const TRAY& t = trays[static_cast<std::size_t>(k - 1)];
        out.text(key).d(k, 3).text(", ").d(k, 3).text(",  ").g(t.*first, f);
        out.text(",  ").g(t.*second, f).end();
    }
}

} // namespace

void add_extension(std::string& path)
{
#ifdef _WIN32
    constexpr std::string_view separators = "/\\";
#else
    constexpr std::string_view separators = "/";
#endif
    const std::size_t sep = path.find_last_of(separators);
    const std::size_t name_start = sep == std::string::npos ? 0 : sep + 1;
    if (path.find('.', name_start) == std::string::npos)
        path += ".COL";
}

namespace {

/// The whole text of the file, into `out`; the counts already checked.
void write_text(Lines& out, const COLUMN& col, const simdata::ASPSIMINFO& info,
                const simdata::UNITS& units)
{
    const int C = col.ncomponents > 0 ? col.ncomponents : 0;
    const int N = col.nstages > 0 ? col.nstages : 0;

    out.line(" 4.0 [BRAXE COL Data File Version Number 02/02/1998  10:52:28]");
    out.line("");
    out.line("[COUNTERS]");
    out.line("CSM_Present= 1");
    out.line("");
    out.line("[DATA]");
    out.line("[### Project Description]");
    out.text("Proj_Descript=    1, Run ID : ").text(info.runid).end();
    out.text("Proj_Descript=    2, Date : ").text(info.date).end();
    out.text("Proj_Descript=    3, Number of blocks/streams : ").d(info.nblocks);
    out.text(" / ").d(info.nstreams).end();
    out.line("");
    out.line("[### CSM - SIMULATOR DATA]");
    out.line("CSM_VersNo = 2.1");
    out.line("CSM_Date = 25/Sep/1997");
    out.text("CSM_ColName = ").text(col.name).end();
    out.text("CSM_NumComponents = ").d(col.ncomponents).end();
    out.text("CSM_NumStages = ").d(col.nstages).end();
    out.text("CSM_NumFeeds = ").d(col.nfeeds).end();
    out.text("CSM_NumProducts = ").d(col.nproducts).end();
    out.text("CSM_NumPumpArounds = ").d(col.npumparounds).end();
    out.line("");

    out.line("[### Component Names]");
    for (int c = 0; c < C; ++c)
        out.text("CSM_CompName = ")
            .d(c + 1, 2)
            .text(", ")
            .text(col.comp_names[std::size_t(c)])
            .end();
    out.line("");

    out.line("[### Unit Names]");
    out.text("CSM_FlowUnit = ").text(units.flow.label).end();
    out.text("CSM_TempUnit = ").text(units.temp.label).end();
    out.text("CSM_PressureUnit = ").text(units.pres.label).end();
    out.text("CSM_EnthalpyUnit = ").text(units.enth.label).end();
    out.text("CSM_EntropyUnit = ").text(units.entr.label).end();
    out.text("CSM_HeatFlowUnit = ").text(units.heat.label).end();
    out.line("");

    out.text(kConversions);

    out.line("[### Heat Flow / Duty Per Stage]");
    out.line("[###          Stage  Heat Flow/Duty]");
    for (int k = 1; k <= N; ++k)
        out.text("CSM_HeatDuty = ")
            .d(k, 3)
            .text(",  ")
            .g(col.trays[std::size_t(k - 1)].duty, formats::kDuty)
            .end();
    out.line("");

    out.line("[### Stage by Stage Information]");
    out.line("[###                  Stage No.     Temperature       Pressure]");
    write_stage_pairs(out, col.trays, N, "CSM_StgByStgTempPress = ", formats::kStageTempPres,
                      &TRAY::temp, &TRAY::pres);
    out.line("[###                  Stage No.     Liquid Flow    Vapour Flow]");
    write_stage_pairs(out, col.trays, N, "CSM_StgByStgLFlowVFlow = ", formats::kStageFlow,
                      &TRAY::liq_flow, &TRAY::vap_flow);
    out.line("[###                  Stage No.     Liq. Enthalpy   Vap. Enthalpy]");
    write_stage_pairs(out, col.trays, N, "CSM_StgByStgLVEnthalpy = ", formats::kStageEnergy,
                      &TRAY::liq_enth, &TRAY::vap_enth);
    out.line("[###                  Stage No.  Liq. Entropy    Vap. Entropy]");
    write_stage_pairs(out, col.trays, N, "CSM_StgByStgLVEntropy = ", formats::kStageEnergy,
                      &TRAY::liq_entr, &TRAY::vap_entr);
    out.line("");

    out.line("[### Stage by Stage Composition (Molar Fraction)]");
    out.line("[###              Stage    Compn   Liquid    Vapour]");
    for (int k = 1; k <= N; ++k) {
        const TRAY& t = col.trays[std::size_t(k - 1)];
        for (int c = 0; c < C; ++c) {
            out.text("CSM_StageComposition = ").d(k, 3).text(", ").d(c + 1, 3).text(",  ");
            out.g(t.x[std::size_t(c)], formats::kStageFraction)
                .text(",  ")
                .g(t.y[std::size_t(c)], formats::kStageFraction)
                .end();
        }
    }
    out.line("");

    write_streams(out, kFeeds, col.feeds, col.feed_stage, col.nfeeds, C);
    write_streams(out, kProducts, col.products, col.product_stage, col.nproducts, C);

    out.text(kMiscellaneous);
}

} // namespace

std::string format_file(const COLUMN& col, const simdata::ASPSIMINFO& info,
                        const simdata::UNITS& units)
{
    if (!counts_fit(col))
        return {};
    const auto C = static_cast<std::size_t>(std::max(col.ncomponents, 0));
    const auto N = static_cast<std::size_t>(std::max(col.nstages, 0));
    const std::size_t material =
        count_material(col.feeds, col.nfeeds) + count_material(col.products, col.nproducts);
    const std::size_t lines = 64 + C + 5 * N + N * C + material * (6 + C);
    std::string text;
    // The longest line with all numbers in their fields is under 80 bytes; a
    // number wider than its field only costs one reallocation.
    text.reserve(lines * 80 + 4096);
    Lines out(text);
    write_text(out, col, info, units);
    return text;
}

int save_file(std::string& path, const COLUMN& column, const simdata::ASPSIMINFO& info,
              const simdata::UNITS& units)
{
    add_extension(path);
    if (!counts_fit(column))
        return kCountsExceedArrays;
    return atomic_write(simdata::path_from_utf8(path), [&](const ByteSink& sink) {
        std::string piece;
        piece.reserve(Lines::kPiece + 4096);
        Lines out(piece, &sink);
        write_text(out, column, info, units);
        return out.finish();
    });
}

} // namespace colfile
