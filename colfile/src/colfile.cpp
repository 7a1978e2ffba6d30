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

// Only material streams are listed, each numbered by its position among all.
void write_streams(Lines& out, const StreamSection& sec, const std::vector<STREAM>& streams,
                   const std::vector<simdata::i32>& stages)
{
    out.line(sec.heading);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const STREAM& s = streams[i];
        if (!is_material(s))
            continue;
        const int number = int(i) + 1;
        out.text(sec.name_key).d(number, 2).text(", ").text(s.id).end();
        // "KEY NN, SSS,  a,  b": the stream's number and stage, then a pair of values.
        const auto pair = [&](std::string_view key, double a, formats::NumberFormat fa, double b,
                              formats::NumberFormat fb) {
            out.text(key).d(number, 2).text(", ").d(stages[i], 3).text(",  ").g(a, fa);
            out.text(",  ").g(b, fb).end();
        };
        pair(sec.temp_key, s.temp, formats::kStreamTemp, s.pres, formats::kStreamPres);
        pair(sec.flow_key, s.liq_flow, formats::kStreamFlow, s.vap_flow, formats::kStreamFlow);
        pair(sec.enth_key, s.liq_enth, formats::kStreamEnergy, s.vap_enth, formats::kStreamEnergy);
        pair(sec.entr_key, s.liq_entr, formats::kStreamEnergy, s.vap_entr, formats::kStreamEnergy);
    }
    out.line(sec.comp_heading);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const STREAM& s = streams[i];
        if (!is_material(s))
            continue;
        out.line(sec.comp_subheading);
        for (std::size_t c = 0; c < s.x.size(); ++c) {
            out.text(sec.comp_key).d(int(i) + 1, 3).text(", ").d(int(c) + 1, 2).text(",  ");
            out.g(s.x[c], formats::kStreamFraction).text(",  ");
            out.g(s.y[c], formats::kStreamFraction).end();
        }
    }
    out.end();
}

template <class Value>
void write_stage_pairs(Lines& out, const std::vector<TRAY>& trays, std::string_view key,
                       formats::NumberFormat f, Value first, Value second)
{
    int k = 0;
    for (const TRAY& s : trays) {
        ++k;
        out.text(key).d(k, 3).text(", ").d(k, 3).text(",  ").g(s.*first, f);
        out.text(",  ").g(s.*second, f).end();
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

/// The whole text of the file, into `out`; `col` already checked.
void write_text(Lines& out, const COLUMN& col, const simdata::ASPSIMINFO& info,
                const simdata::UNITS& units)
{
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
    for (std::size_t c = 0; c < col.comp_names.size(); ++c)
        out.text("CSM_CompName = ").d(int(c) + 1, 2).text(", ").text(col.comp_names[c]).end();
    out.line("");

    out.line("[### Unit Names]");
    out.text("CSM_FlowUnit = ").text(units.flow).end();
    out.text("CSM_TempUnit = ").text(units.temp).end();
    out.text("CSM_PressureUnit = ").text(units.pres).end();
    out.text("CSM_EnthalpyUnit = ").text(units.enth).end();
    out.text("CSM_EntropyUnit = ").text(units.entr).end();
    out.text("CSM_HeatFlowUnit = ").text(units.heat).end();
    out.line("");

    out.text(kConversions);

    out.line("[### Heat Flow / Duty Per Stage]");
    out.line("[###          Stage  Heat Flow/Duty]");
    for (std::size_t k = 0; k < col.trays.size(); ++k)
        out.text("CSM_HeatDuty = ")
            .d(int(k) + 1, 3)
            .text(",  ")
            .g(col.trays[k].duty, formats::kDuty)
            .end();
    out.line("");

    out.line("[### Stage by Stage Information]");
    out.line("[###                  Stage No.     Temperature       Pressure]");
    write_stage_pairs(out, col.trays, "CSM_StgByStgTempPress = ", formats::kStageTempPres,
                      &TRAY::temp, &TRAY::pres);
    out.line("[###                  Stage No.     Liquid Flow    Vapour Flow]");
    write_stage_pairs(out, col.trays, "CSM_StgByStgLFlowVFlow = ", formats::kStageFlow,
                      &TRAY::liq_flow, &TRAY::vap_flow);
    out.line("[###                  Stage No.     Liq. Enthalpy   Vap. Enthalpy]");
    write_stage_pairs(out, col.trays, "CSM_StgByStgLVEnthalpy = ", formats::kStageEnergy,
                      &TRAY::liq_enth, &TRAY::vap_enth);
    out.line("[###                  Stage No.  Liq. Entropy    Vap. Entropy]");
    write_stage_pairs(out, col.trays, "CSM_StgByStgLVEntropy = ", formats::kStageEnergy,
                      &TRAY::liq_entr, &TRAY::vap_entr);
    out.line("");

    out.line("[### Stage by Stage Composition (Molar Fraction)]");
    out.line("[###              Stage    Compn   Liquid    Vapour]");
    for (std::size_t k = 0; k < col.trays.size(); ++k) {
        const TRAY& t = col.trays[k];
        for (std::size_t c = 0; c < t.x.size(); ++c) {
            out.text("CSM_StageComposition = ")
                .d(int(k) + 1, 3)
                .text(", ")
                .d(int(c) + 1, 3)
                .text(",  ");
            out.g(t.x[c], formats::kStageFraction)
                .text(",  ")
                .g(t.y[c], formats::kStageFraction)
                .end();
        }
    }
    out.line("");

    write_streams(out, kFeeds, col.feeds, col.feed_stage);
    write_streams(out, kProducts, col.products, col.product_stage);

    out.text(kMiscellaneous);
}

} // namespace

std::string format_file(const COLUMN& col, const simdata::ASPSIMINFO& info,
                        const simdata::UNITS& units)
{
    if (!simdata::is_consistent(col))
        return {};
    const std::size_t C = col.comp_names.size();
    const std::size_t N = col.trays.size();
    const std::size_t streams = col.feeds.size() + col.products.size();
    const std::size_t lines = 64 + C + 5 * N + N * C + streams * (6 + C);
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
    std::error_code why;
    return save_column_file(path, column, info, units, why);
}

int save_column_file(std::string& path, const COLUMN& column, const simdata::ASPSIMINFO& info,
                     const simdata::UNITS& units, std::error_code& why)
{
    add_extension(path);
    if (!simdata::is_consistent(column))
        return kInconsistentColumn;
    return atomic_write(
        simdata::path_from_utf8(path),
        [&](const ByteSink& sink) {
            std::string piece;
            piece.reserve(Lines::kPiece + 4096);
            Lines out(piece, &sink);
            write_text(out, column, info, units);
            return out.finish();
        },
        &why);
}

} // namespace colfile
