#include "simdata/simdata.h"

#include "simdata/errors.h"
#include "simdata/text.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace simdata {

namespace {

constexpr i32 kColumn = 1; // every request names column 1 of the block

// The unit numbers the file and the data files are opened on, and the record
// length of the simulation file.
constexpr i32 kAuxUnit = 2;
constexpr i32 kSimUnit = 3;
constexpr i32 kPropertiesUnit = 4;
constexpr i32 kUnitsUnit = 5;
constexpr i32 kRecordLength = 80;

std::string blanks(std::size_t n)
{
    return std::string(n, ' ');
}

std::span<char> field(std::string& s)
{
    return {s.data(), s.size()};
}

std::size_t count_of(i32 n)
{
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Releases the stage block when getdata leaves, on every path.
class StageBlock {
  public:
    explicit StageBlock(std::vector<TRAY>& trays) : trays_(trays) {}
    StageBlock(const StageBlock&) = delete;
    StageBlock& operator=(const StageBlock&) = delete;
    ~StageBlock()
    {
        trays_.clear();
        trays_.shrink_to_fit();
    }

  private:
    std::vector<TRAY>& trays_;
};

} // namespace

SimData::SimData(Toolkit& toolkit, ColumnWriter writer)
    : toolkit_(toolkit), writer_(std::move(writer))
{
}

// ---------------------------------------------------------------------------
// Opening the simulation and its block catalogue

Error SimData::getblocks(std::string_view path, std::string_view datdir, i32& count,
                         std::vector<std::string>& names, std::vector<std::string>& types)
{
    fault_reason_.clear();
    if (const Error e = open_simulation(simfile_, path); e != Error::None)
        return e;
    return listblocks(datdir, count, names, types);
}

Error SimData::listblocks(std::string_view datdir, i32& count, std::vector<std::string>& names,
                          std::vector<std::string>& types)
{
    fault_reason_.clear();
    // Every later request names the open simulation by its unit, whoever opened it.
    simfile_.sim_unit = kSimUnit;
    if (const Error e = init_toolkit(simfile_, datdir); e != Error::None)
        return e;
    if (const Error e = read_block_info(siminfo_); e != Error::None)
        return e;

    count = siminfo_.nblocks;
    const std::size_t n = count_of(siminfo_.nblocks);
    names.resize(n);
    types.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        names[i] = pad_field(siminfo_.blocks[i].name, kIdWidth);
        types[i] = pad_field(siminfo_.blocks[i].type, kNameWidth);
    }
    return Error::None;
}

Error SimData::open_simulation(ASPSIMFILE& file, std::string_view path)
{
    file.sim_unit = kSimUnit;
    i32 status = 0;
    toolkit_.TKOPEN(file.sim_unit, path, "SEQUENTIAL", "FORMATTED", kRecordLength, "OLD", "READ",
                    status);
    return status == 0 ? Error::None : Error::OpenSummary;
}

Error SimData::init_toolkit(ASPSIMFILE& file, std::string_view datdir)
{
    if (file.sim_unit != kSimUnit)
        return Error::InitToolkit;
    file.aux_unit = kAuxUnit;
    file.prop_unit = kPropertiesUnit;
    file.units_unit = kUnitsUnit;

    std::string propnu(datdir);
    propnu += kPathSeparator;
    propnu += kPropertiesFile;
    std::string units(datdir);
    units += kPathSeparator;
    units += kUnitsFile;

    i32 status = 0;
    toolkit_.TKINIT("SI", file.aux_unit, file.sim_unit, file.prop_unit, propnu, file.units_unit,
                    units, kMissingValue, status);
    return status == 0 ? Error::None : Error::InitToolkit;
}

Error SimData::read_block_info(ASPSIMINFO& info)
{
    // The summary's other texts and integers are written by the toolkit but
    // read by nobody; the second and the last integer may be the heads of
    // arrays of six and seventeen.
    std::string title = blanks(20), runid = blanks(kIdWidth), date = blanks(80),
                description = blanks(80);
    i32 first = 0, fifth = 0;
    std::array<i32, 6> second{};
    std::array<i32, 17> sixth{};
    toolkit_.TKINFO(field(title), field(runid), field(date), field(description), first, second,
                    info.nblocks, info.nstreams, fifth, sixth);
    info.runid = field_text(runid);
    info.date = field_text(date);

    if (info.nblocks < 0)
        return Error::BlockInfo; // a count no catalogue can have
    const std::size_t n = count_of(info.nblocks);
    std::string ids = blanks(kIdWidth * n), btypes = blanks(kNameWidth * n);
    i32 status = 0;
    toolkit_.TKBIDS(info.nblocks, field(ids), field(btypes), status);
    if (status != 0)
        return Error::BlockInfo;

    info.blocks.resize(n);
    auto names = field_texts(ids, kIdWidth, n);
    auto typenames = field_texts(btypes, kNameWidth, n);
    for (std::size_t i = 0; i < n; ++i)
        info.blocks[i] = {std::move(names[i]), std::move(typenames[i])};
    return Error::None;
}

void SimData::tkclose()
{
    toolkit_.TKCLOS(simfile_.sim_unit, simfile_.aux_unit, simfile_.prop_unit, simfile_.units_unit);
}

// ---------------------------------------------------------------------------
// Extraction of one column

Error SimData::getdata(std::string_view block, std::string& outpath)
{
    column_.name = std::string(block);
    fault_reason_.clear();

    if (const Error e = read_column_info(column_); e != Error::None)
        return e;
    if (const Error e = read_units(column_, units_); e != Error::None)
        return e;

    StageBlock release(column_.trays);
    try {
        if (const Error e = read_stage_profiles(column_); e != Error::None)
            return e;
    } catch (const std::bad_alloc&) {
        return Error::SaveOutput; // no room for the stages
    }

    for (auto* streams : {&column_.feeds, &column_.products})
        for (STREAM& stream : *streams)
            if (is_material(stream))
                if (const Error e = read_stream_properties(stream, column_.comp_names);
                    e != Error::None)
                    return e;

    return writer_ ? writer_(outpath, column_, siminfo_, units_) : Error::SaveOutput;
}

Error SimData::read_column_info(COLUMN& col)
{
    const std::string_view block = col.name;
    i32 status = 0;

    toolkit_.TKCNTN(block, col.nfeeds, col.nproducts, status);
    if (status != 0 || col.nfeeds < 0 || col.nproducts < 0)
        return Error::ColumnStreams;
    const std::size_t nin = count_of(col.nfeeds), nout = count_of(col.nproducts);

    std::string in_ids = blanks(kIdWidth * nin), in_types = blanks(kIdWidth * nin);
    std::string out_ids = blanks(kIdWidth * nout), out_types = blanks(kIdWidth * nout);
    status = 0;
    toolkit_.TKCNCT(block, col.nfeeds, col.nproducts, field(in_ids), field(in_types),
                    field(out_ids), field(out_types), status);
    if (status != 0)
        return Error::StreamNamesTypes;
    const auto named = [](std::string_view ids, std::string_view types, std::size_t i) {
        STREAM s;
        s.id = field_text(ids.substr(kIdWidth * i, kIdWidth));
        s.type = field_text(types.substr(kIdWidth * i, kIdWidth));
        return s;
    };
    col.feeds.clear();
    for (std::size_t i = 0; i < nin; ++i)
        col.feeds.push_back(named(in_ids, in_types, i));

    // The ports' labels and second integers are the toolkit's; only the
    // products' labels are looked at.
    std::string in_ports = blanks(kShortWidth * nin), out_ports = blanks(kShortWidth * nout);
    std::vector<i32> in_info(nin), out_info(nout), out_stages(nout);
    col.feed_stage.assign(nin, 0);
    status = 0;
    toolkit_.TKPORT(block, col.nfeeds, col.nproducts, field(in_ports), col.feed_stage, in_info,
                    field(out_ports), out_stages, out_info, status);
    if (status != 0)
        return Error::StreamPorts;

    // Outlets without a port label are not products of the column.
    col.products.clear();
    col.product_stage.clear();
    for (std::size_t i = 0; i < nout; ++i) {
        const std::string port =
            field_text(std::string_view(out_ports).substr(kShortWidth * i, kShortWidth));
        if (port.empty() || port[0] == ' ')
            continue;
        col.products.push_back(named(out_ids, out_types, i));
        col.product_stage.push_back(out_stages[i]);
    }
    col.nproducts = static_cast<i32>(col.products.size());

    // A column the file holds but the toolkit cannot read as one says why; its
    // pump-arounds are still told as for every column.
    const Toolkit::BlockFault fault = toolkit_.block_fault(block);
    toolkit_.TKNICS(block, col.npumparounds);
    if (col.npumparounds >= 1) {
        fault_reason_ = fault.reason;
        return Error::PumpArounds;
    }
    if (!fault.reason.empty()) {
        fault_reason_ = fault.reason;
        return Error::ColumnInfo;
    }

    i32 nprofprops = 0;
    toolkit_.TKPROF(block, kColumn, col.nstages, col.ncomponents, nprofprops);
    if (col.ncomponents > MAXCOMPONENTS)
        return Error::TooManyComponents;
    if (col.nstages > MAXSTAGES)
        return Error::TooManyStages;
    if (col.ncomponents < 0 || col.nstages < 0 || nprofprops < 0)
        return Error::ColumnProperties; // counts no column can have

    // The profile property catalogue must be readable, though nothing uses it.
    const std::size_t nprops = count_of(nprofprops);
    std::vector<i32> codes(nprops);
    std::string names = blanks(kNameWidth * nprops);
    status = 0;
    toolkit_.TKPROP(block, kColumn, nprofprops, codes, field(names), status);
    if (status != 0)
        return Error::ColumnProperties;
    return Error::None;
}

Error SimData::read_units(const COLUMN& col, UNITS& units)
{
    const std::string_view block = col.name;
    std::vector<double> values(count_of(col.nstages));
    std::string text12, text16;
    i32 status = 0;

    struct Profile {
        std::string_view id;
        std::string UNITS::*label;
        Error error;
    };
    static constexpr Profile kProfiles[] = {
        {"FEED_FLOW", &UNITS::flow, Error::UnitFeedFlow},
        {"B_TEMP", &UNITS::temp, Error::UnitTemperature},
        {"B_PRES", &UNITS::pres, Error::UnitPressure},
        {"LIQ_ENTH", &UNITS::enth, Error::UnitLiquidEnthalpy},
        {"DUTY", &UNITS::heat, Error::UnitHeatDuty},
    };
    for (const Profile& p : kProfiles) {
        text12 = blanks(kNameWidth);
        text16 = blanks(kUnitsWidth);
        status = 0;
        toolkit_.TKPRO1(block, p.id, kColumn, col.nstages, values, field(text12), field(text16),
                        status);
        if (status != 0)
            return p.error;
        units.*p.label = field_text(text16);
    }

    i32 ncolumns = 0;
    toolkit_.TKNCOL(block, ncolumns);
    i32 npoints = 0, nsets = 0;
    toolkit_.TKTREP(block, kColumn, npoints, nsets);

    // Room for one value per stage and per tray report point, and a stage list
    // as long as the report says.
    values.resize(std::max(count_of(col.nstages), count_of(npoints)));
    std::vector<i32> stages(std::max<std::size_t>(MAXSTAGES, count_of(npoints)));
    std::string prop = blanks(kNameWidth), qual8 = blanks(kIdWidth), phase = blanks(kIdWidth),
                comp = blanks(kIdWidth), qual4 = blanks(kShortWidth), basis = blanks(kShortWidth);
    bool found = false;
    for (i32 set = 1; set <= nsets; ++set) {
        text12 = blanks(kNameWidth);
        text16 = blanks(kUnitsWidth);
        status = 0;
        toolkit_.TKNTPR(block, kColumn, set, npoints, stages, field(prop), field(qual8),
                        field(phase), field(comp), field(qual4), field(basis), values,
                        field(text12), field(text16), status);
        if (begins(prop, "SMX") && begins(basis, "MOLE")) {
            found = true;
            break;
        }
    }
    if (!found)
        return Error::UnitMolarEntropy;

    text12 = blanks(kNameWidth);
    text16 = blanks(kUnitsWidth);
    status = 0;
    toolkit_.TKTPRP(block, kColumn, npoints, stages, prop, qual8, phase, comp, qual4, basis, values,
                    field(text12), field(text16), status);
    if (status != 0)
        return Error::UnitMolarEntropy;
    units.entr = field_text(text16);
    return Error::None;
}

Error SimData::read_stage_profiles(COLUMN& col)
{
    const std::string_view block = col.name;
    const std::size_t n = count_of(col.nstages);
    const std::size_t c = count_of(col.ncomponents);
    std::vector<double> values(std::max(n, n * c));
    // The descriptive texts of every profile request, never read.
    std::string text12 = blanks(kNameWidth), text16 = blanks(kUnitsWidth);
    auto& trays = col.trays;
    trays.assign(n, TRAY{});
    i32 status = 0;

    struct Profile {
        std::string_view id;
        double TRAY::*value;
        Error error;
    };
    static constexpr Profile kProfiles[] = {
        {"DUTY", &TRAY::duty, Error::TrayHeatDuty},
        {"B_TEMP", &TRAY::temp, Error::TrayTemperature},
        {"B_PRES", &TRAY::pres, Error::TrayPressure},
        {"LIQ_FLOW", &TRAY::liq_flow, Error::TrayLiquidFlow},
        {"VAP_FLOW", &TRAY::vap_flow, Error::TrayVapourFlow},
        {"LIQ_ENTH", &TRAY::liq_enth, Error::TrayLiquidEnthalpy},
        {"VAP_ENTH", &TRAY::vap_enth, Error::TrayVapourEnthalpy},
    };
    for (const Profile& p : kProfiles) {
        status = 0;
        toolkit_.TKPRO1(block, p.id, kColumn, col.nstages, std::span(values).first(n),
                        field(text12), field(text16), status);
        if (status != 0)
            return p.error;
        for (std::size_t k = 0; k < n; ++k)
            trays[k].*p.value = values[k];
    }

    i32 npoints = 0, nsets = 0;
    toolkit_.TKTREP(block, kColumn, npoints, nsets);
    const std::size_t npts = count_of(npoints);
    if (values.size() < npts)
        values.resize(npts);
    std::vector<i32> stages(std::max<std::size_t>(MAXSTAGES, npts));
    std::string prop = blanks(kNameWidth), qual8 = blanks(kIdWidth), phase = blanks(kIdWidth),
                comp = blanks(kIdWidth), qual4 = blanks(kShortWidth), basis = blanks(kShortWidth),
                desc12 = blanks(kNameWidth), desc16 = blanks(kUnitsWidth);
    status = 0;
    toolkit_.TKNTPR(block, kColumn, 1, npoints, stages, field(prop), field(qual8), field(phase),
                    field(comp), field(qual4), field(basis), std::span(values).first(npts),
                    field(desc12), field(desc16), status);

    // The entropies of stage k are the k-th values of the tray report; a report
    // that lists fewer points than stages leaves stages without entropy.
    if (npts < n)
        return Error::TrayEntropy;

    const auto entropy = [&](std::string_view phase_id, double TRAY::*value) -> bool {
        status = 0;
        toolkit_.TKTPRP(block, kColumn, npoints, stages, "SMX", qual8, phase_id, comp, qual4,
                        "MOLE", std::span(values).first(npts), field(text12), field(text16),
                        status);
        if (status != 0)
            return false;
        for (std::size_t k = 0; k < n; ++k)
            trays[k].*value = values[k];
        return true;
    };
    if (!entropy("LIQUID", &TRAY::liq_entr) || !entropy("VAPOR", &TRAY::vap_entr))
        return Error::TrayEntropy;

    std::string comp_ids = blanks(kIdWidth * c);
    const auto composition = [&](std::string_view id) -> bool {
        status = 0;
        toolkit_.TKPRO2(block, id, kColumn, col.ncomponents, field(comp_ids), col.nstages,
                        std::span(values).first(n * c), field(text12), field(text16), status);
        return status == 0;
    };
    // The values of stage k are the k-th run of c.
    const auto run = [&](std::size_t k) {
        const auto first = values.begin() + static_cast<std::ptrdiff_t>(k * c);
        return std::span(first, c);
    };
    if (!composition("X"))
        return Error::TrayLiquidComposition;
    col.comp_names.resize(c);
    for (std::size_t j = 0; j < c; ++j)
        col.comp_names[j] = field_text(std::string_view(comp_ids).substr(kIdWidth * j, kIdWidth));
    for (std::size_t k = 0; k < n; ++k)
        trays[k].x.assign(run(k).begin(), run(k).end());

    if (!composition("Y"))
        return Error::TrayVapourComposition;
    for (std::size_t k = 0; k < n; ++k)
        trays[k].y.assign(run(k).begin(), run(k).end());
    return Error::None;
}

Error SimData::read_stream_properties(STREAM& stream, const std::vector<std::string>& comp_names)
{
    const std::string_view id = stream.id;
    i32 n = 0, status = 0;
    toolkit_.TKNSPR(id, n, status);
    if (status != 0 || n < 0)
        return Error::StreamList;
    if (n > MAXSTREAMPROPS)
        return Error::StreamTooManyEntries;

    const std::size_t count = count_of(n);
    std::string props = blanks(kNameWidth * count), qual8 = blanks(kIdWidth * count),
                phases = blanks(kIdWidth * count), comps = blanks(kIdWidth * count),
                qual4 = blanks(kShortWidth * count), bases = blanks(kShortWidth * count),
                text12 = blanks(kNameWidth * count), text16 = blanks(kUnitsWidth * count);
    std::vector<double> values(count);
    status = 0;
    toolkit_.TKSPRP(id, n, field(props), field(qual8), field(phases), field(comps), field(qual4),
                    field(bases), values, field(text12), field(text16), status);
    if (status != 0)
        return Error::StreamLabel;

    // First entry, in the toolkit's order, whose fields begin with the given texts.
    const auto find = [&](std::string_view name, std::string_view phase,
                          std::string_view basis) -> std::ptrdiff_t {
        for (std::size_t e = 0; e < count; ++e) {
            if (begins(std::string_view(props).substr(kNameWidth * e, kNameWidth), name) &&
                begins(std::string_view(phases).substr(kIdWidth * e, kIdWidth), phase) &&
                begins(std::string_view(bases).substr(kShortWidth * e, kShortWidth), basis))
                return static_cast<std::ptrdiff_t>(e);
        }
        return -1;
    };

    // The total flow and the vapour fraction are the toolkit's; the stream
    // keeps the flow split into its liquid and vapour parts.
    double vfrac = 0, flow = 0;
    struct Single {
        std::string_view name, phase, basis;
        double* value;
        Error error;
    };
    const auto single = [&](const Single& s) -> bool {
        const auto e = find(s.name, s.phase, s.basis);
        if (e < 0)
            return false;
        *s.value = values[static_cast<std::size_t>(e)];
        return true;
    };

    // A run of component flows begins at entry i; the component identifiers,
    // read from the start of their array, name the run's entries in order.
    const std::size_t ncomp = comp_names.size();
    const auto place = [&](std::string_view phase, std::vector<double>& frac) {
        frac.assign(ncomp, 0.0);
        const auto first = find("MOLEFLOW", phase, "");
        if (first < 0)
            return false;
        const auto i = static_cast<std::size_t>(first);
        std::size_t k = 0, j = 0;
        while (k < ncomp) {
            if (i + j >= count)
                return false; // the run ended before every component was placed
            const std::string wanted = field_text(comp_names[k]).substr(0, kIdWidth);
            const std::string got =
                field_text(std::string_view(comps).substr(kIdWidth * j, kIdWidth))
                    .substr(0, kIdWidth);
            if (wanted == got) {
                frac[k] = values[i + j];
                ++k;
            }
            ++j;
        }
        normalise(frac);
        return true;
    };

    const Single head[] = {
        {"TEMP", "TOTAL", "", &stream.temp, Error::StreamTemperature},
        {"PRES", "TOTAL", "", &stream.pres, Error::StreamPressure},
        {"VFRA", "TOTAL", "", &vfrac, Error::StreamVapourFraction},
        {"MOLEFLMX", "TOTAL", "", &flow, Error::StreamMolarFlow},
    };
    for (const Single& s : head)
        if (!single(s))
            return s.error;
    stream.liq_flow = (1.0 - vfrac) * flow;
    stream.vap_flow = vfrac * flow;

    if (!place("LIQUID", stream.x) || !place("VAPOR", stream.y))
        return Error::StreamComposition;

    const Single tail[] = {
        {"HMX", "LIQUID", "MOLE", &stream.liq_enth, Error::StreamEnthalpy},
        {"HMX", "VAPOR", "MOLE", &stream.vap_enth, Error::StreamEnthalpy},
        {"SMX", "LIQUID", "MOLE", &stream.liq_entr, Error::StreamEntropy},
        {"SMX", "VAPOR", "MOLE", &stream.vap_entr, Error::StreamEntropy},
    };
    for (const Single& s : tail)
        if (!single(s))
            return s.error;
    return Error::None;
}

} // namespace simdata
