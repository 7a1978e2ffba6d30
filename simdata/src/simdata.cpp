#include "simdata/simdata.h"

#include "simdata/errors.h"
#include "simdata/text.h"

#include <algorithm>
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

// Grows a record array to hold at least n entries; entries already there keep
// their contents, so stale data past the counts stays as it was.
template <typename T> void ensure(std::vector<T>& v, std::size_t n)
{
    if (v.size() < n)
        v.resize(n);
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

i32 SimData::getblocks(std::string_view path, std::string_view datdir, i32& count,
                       std::vector<std::string>& names, std::vector<std::string>& types)
{
    fault_reason_.clear();
    if (open_simulation(simfile_, path) != 0)
        return code(Error::OpenSummary);
    if (init_toolkit(simfile_, datdir) != 0)
        return code(Error::InitToolkit);
    if (read_block_info(siminfo_) != 0)
        return code(Error::BlockInfo);

    count = siminfo_.nblocks;
    const std::size_t n = count_of(siminfo_.nblocks);
    names.resize(n);
    types.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        names[i] = pad_field(siminfo_.blocks[i].name, kIdWidth);
        types[i] = pad_field(siminfo_.blocks[i].type, kNameWidth);
    }
    return 0;
}

i32 SimData::open_simulation(ASPSIMFILE& file, std::string_view path)
{
    file.sim_unit = kSimUnit;
    i32 status = 0;
    toolkit_.TKOPEN(file.sim_unit, path, "SEQUENTIAL", "FORMATTED", kRecordLength, "OLD", "READ",
                    status);
    return status;
}

i32 SimData::init_toolkit(ASPSIMFILE& file, std::string_view datdir)
{
    if (file.sim_unit != kSimUnit)
        return -1;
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
    return status;
}

i32 SimData::read_block_info(ASPSIMINFO& info)
{
    std::string text1 = blanks(20), runid = blanks(kIdWidth), date = blanks(80), text4 = blanks(80);
    toolkit_.TKINFO(field(text1), field(runid), field(date), field(text4), info.value1, info.value2,
                    info.nblocks, info.nstreams, info.value5, info.value6);
    info.text1 = field_text(text1);
    info.runid = field_text(runid);
    info.date = field_text(date);
    info.text4 = field_text(text4);

    if (info.nblocks < 0)
        return code(Error::BlockInfo); // a count no catalogue can have
    const std::size_t n = count_of(info.nblocks);
    std::string ids = blanks(kIdWidth * n), btypes = blanks(kNameWidth * n);
    i32 status = 0;
    toolkit_.TKBIDS(info.nblocks, field(ids), field(btypes), status);
    if (status != 0)
        return status;

    ensure(info.blocks, n);
    const auto names = field_texts(ids, kIdWidth, n);
    for (std::size_t i = 0; i < n; ++i)
        info.blocks[i].name = names[i];
    const auto typenames = field_texts(btypes, kNameWidth, n);
    for (std::size_t i = 0; i < n; ++i)
        info.blocks[i].type = typenames[i];
    return 0;
}

i32 SimData::tkclose()
{
    toolkit_.TKCLOS(simfile_.sim_unit, simfile_.aux_unit, simfile_.prop_unit, simfile_.units_unit);
    return 0;
}

// ---------------------------------------------------------------------------
// Extraction of one column

i32 SimData::getdata(std::string_view block, std::string& outpath)
{
    column_.name = std::string(block);
    fault_reason_.clear();

    if (const i32 err = read_column_info(column_); err != 0)
        return err;

    StageBlock release(column_.trays);
    try {
        column_.trays.assign(count_of(column_.nstages) + 3, TRAY{});
    } catch (const std::bad_alloc&) {
        return code(Error::SaveOutput);
    }

    if (const i32 err = read_units(column_, units_); err != 0)
        return err;
    if (const i32 err = read_stage_profiles(column_); err != 0)
        return err;

    const auto fill_streams = [&](std::vector<STREAM>& streams, i32 count) -> i32 {
        for (std::size_t i = 0; i < count_of(count); ++i) {
            if (!is_material(streams[i]))
                continue;
            if (const i32 err =
                    read_stream_properties(streams[i], column_.ncomponents, column_.comp_names);
                err != 0)
                return err;
        }
        return 0;
    };
    if (const i32 err = fill_streams(column_.feeds, column_.nfeeds); err != 0)
        return err;
    if (const i32 err = fill_streams(column_.products, column_.nproducts); err != 0)
        return err;

    const int saved = writer_ ? writer_(outpath, column_, siminfo_, units_) : -1;
    return saved != 0 ? code(Error::SaveOutput) : 0;
}

i32 SimData::read_column_info(COLUMN& col)
{
    const std::string_view block = col.name;
    i32 status = 0;

    toolkit_.TKCNTN(block, col.nfeeds, col.nproducts, status);
    if (status != 0 || col.nfeeds < 0 || col.nproducts < 0)
        return code(Error::ColumnStreams);
    const std::size_t nin = count_of(col.nfeeds), nout = count_of(col.nproducts);

    std::string in_ids = blanks(kIdWidth * nin), in_types = blanks(kIdWidth * nin);
    std::string out_ids = blanks(kIdWidth * nout), out_types = blanks(kIdWidth * nout);
    status = 0;
    toolkit_.TKCNCT(block, col.nfeeds, col.nproducts, field(in_ids), field(in_types),
                    field(out_ids), field(out_types), status);
    if (status != 0)
        return code(Error::StreamNamesTypes);
    ensure(col.feeds, nin);
    ensure(col.products, nout);
    for (std::size_t i = 0; i < nin; ++i) {
        col.feeds[i].id = field_text(std::string_view(in_ids).substr(8 * i, 8));
        col.feeds[i].type = field_text(std::string_view(in_types).substr(8 * i, 8));
    }
    for (std::size_t i = 0; i < nout; ++i) {
        col.products[i].id = field_text(std::string_view(out_ids).substr(8 * i, 8));
        col.products[i].type = field_text(std::string_view(out_types).substr(8 * i, 8));
    }

    std::string in_ports = blanks(kShortWidth * nin), out_ports = blanks(kShortWidth * nout);
    ensure(col.feed_port, nin);
    ensure(col.feed_stage, nin);
    ensure(col.feed_port_info, nin);
    ensure(col.product_port, nout);
    ensure(col.product_stage, nout);
    ensure(col.product_port_info, nout);
    status = 0;
    toolkit_.TKPORT(block, col.nfeeds, col.nproducts, field(in_ports),
                    std::span(col.feed_stage).first(nin), std::span(col.feed_port_info).first(nin),
                    field(out_ports), std::span(col.product_stage).first(nout),
                    std::span(col.product_port_info).first(nout), status);
    if (status != 0)
        return code(Error::StreamPorts);
    for (std::size_t i = 0; i < nin; ++i)
        col.feed_port[i] = field_text(std::string_view(in_ports).substr(4 * i, 4));
    for (std::size_t i = 0; i < nout; ++i)
        col.product_port[i] = field_text(std::string_view(out_ports).substr(4 * i, 4));

    // Outlets without a port label are not products of the column: pack the
    // labelled ones to the front, keeping their order.
    std::size_t k = 0;
    for (std::size_t i = 0; i < nout; ++i) {
        if (col.product_port[i].empty() || col.product_port[i][0] == ' ')
            continue;
        if (k != i) {
            col.products[k].id = col.products[i].id;
            col.products[k].type = col.products[i].type;
            col.product_port[k] = col.product_port[i];
            col.product_stage[k] = col.product_stage[i];
            col.product_port_info[k] = col.product_port_info[i];
        }
        ++k;
    }
    col.nproducts = static_cast<i32>(k);

    // A column the file holds but the toolkit cannot read as one says why; its
    // pump-arounds are still told as for every column.
    const Toolkit::BlockFault fault = toolkit_.block_fault(block);
    toolkit_.TKNICS(block, col.npumparounds);
    if (col.npumparounds >= 1) {
        fault_reason_ = fault.reason;
        return code(Error::PumpArounds);
    }
    if (!fault.reason.empty()) {
        fault_reason_ = fault.reason;
        return code(Error::ColumnInfo);
    }

    toolkit_.TKPROF(block, kColumn, col.nstages, col.ncomponents, col.nprofprops);
    if (col.ncomponents > MAXCOMPONENTS)
        return code(Error::TooManyComponents);
    if (col.nstages > MAXSTAGES)
        return code(Error::TooManyStages);
    if (col.ncomponents < 0 || col.nstages < 0 || col.nprofprops < 0)
        return code(Error::ColumnProperties); // counts no column can have

    const std::size_t nprops = count_of(col.nprofprops);
    ensure(col.profprop_codes, nprops);
    if (col.profprop_names.size() < kNameWidth * nprops)
        col.profprop_names.resize(kNameWidth * nprops, ' ');
    status = 0;
    toolkit_.TKPROP(block, kColumn, col.nprofprops, std::span(col.profprop_codes).first(nprops),
                    std::span(col.profprop_names.data(), kNameWidth * nprops), status);
    if (status != 0)
        return code(Error::ColumnProperties);
    return 0;
}

i32 SimData::read_units(const COLUMN& col, UNITS& units)
{
    const std::string_view block = col.name;
    std::vector<double> values(count_of(col.nstages));
    std::string text12, text16;
    i32 status = 0;

    struct Profile {
        std::string_view id;
        UNITENTRY UNITS::*entry;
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
            return code(p.error);
        (units.*p.entry).desc = field_text(text12);
        (units.*p.entry).label = field_text(text16);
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
        return code(Error::UnitMolarEntropy);

    text12 = blanks(kNameWidth);
    text16 = blanks(kUnitsWidth);
    status = 0;
    toolkit_.TKTPRP(block, kColumn, npoints, stages, prop, qual8, phase, comp, qual4, basis, values,
                    field(text12), field(text16), status);
    if (status != 0)
        return code(Error::UnitMolarEntropy);
    units.entr.desc = field_text(text12);
    units.entr.label = field_text(text16);
    return 0;
}

i32 SimData::read_stage_profiles(COLUMN& col)
{
    const std::string_view block = col.name;
    const std::size_t n = count_of(col.nstages);
    const std::size_t c = count_of(col.ncomponents);
    std::vector<double> values(std::max(n, n * c));
    col.prop_text12.resize(kNameWidth, ' ');
    col.prop_text16.resize(kUnitsWidth, ' ');
    auto& trays = col.trays;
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
                        field(col.prop_text12), field(col.prop_text16), status);
        if (status != 0)
            return code(p.error);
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
        return code(Error::TrayEntropy);

    const auto entropy = [&](std::string_view phase_id, double TRAY::*value) -> bool {
        status = 0;
        toolkit_.TKTPRP(block, kColumn, npoints, stages, "SMX", qual8, phase_id, comp, qual4,
                        "MOLE", std::span(values).first(npts), field(col.prop_text12),
                        field(col.prop_text16), status);
        if (status != 0)
            return false;
        for (std::size_t k = 0; k < n; ++k)
            trays[k].*value = values[k];
        return true;
    };
    if (!entropy("LIQUID", &TRAY::liq_entr) || !entropy("VAPOR", &TRAY::vap_entr))
        return code(Error::TrayEntropy);

    std::string comp_ids = blanks(kIdWidth * c);
    const auto composition = [&](std::string_view id) -> bool {
        status = 0;
        toolkit_.TKPRO2(block, id, kColumn, col.ncomponents, field(comp_ids), col.nstages,
                        std::span(values).first(n * c), field(col.prop_text12),
                        field(col.prop_text16), status);
        return status == 0;
    };
    if (!composition("X"))
        return code(Error::TrayLiquidComposition);
    for (std::size_t j = 0; j < c; ++j)
        col.comp_names[j] = field_text(std::string_view(comp_ids).substr(kIdWidth * j, kIdWidth));
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < c; ++j)
            trays[k].x[j] = values[k * c + j];

    if (!composition("Y"))
        return code(Error::TrayVapourComposition);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < c; ++j)
            trays[k].y[j] = values[k * c + j];
    return 0;
}

i32 SimData::read_stream_properties(STREAM& stream, i32 ncomponents,
                                    const std::array<std::string, MAXCOMPONENTS>& comp_names)
{
    const std::string_view id = stream.id;
    i32 n = 0, status = 0;
    toolkit_.TKNSPR(id, n, status);
    if (status != 0 || n < 0)
        return code(Error::StreamList);
    if (n > MAXSTREAMPROPS)
        return code(Error::StreamTooManyEntries);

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
        return code(Error::StreamLabel);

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

    struct Single {
        std::string_view name, phase, basis;
        double STREAM::*value;
        Error error;
    };
    const auto single = [&](const Single& s) -> bool {
        const auto e = find(s.name, s.phase, s.basis);
        if (e < 0)
            return false;
        stream.*s.value = values[static_cast<std::size_t>(e)];
        return true;
    };

    // A run of component flows begins at entry i; the component identifiers,
    // read from the start of their array, name the run's entries in order.
    const std::size_t ncomp = count_of(ncomponents);
    const auto place = [&](std::string_view phase, std::array<double, MAXCOMPONENTS>& frac) {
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
        normalise(std::span(frac).first(ncomp));
        return true;
    };

    static constexpr Single kHead[] = {
        {"TEMP", "TOTAL", "", &STREAM::temp, Error::StreamTemperature},
        {"PRES", "TOTAL", "", &STREAM::pres, Error::StreamPressure},
        {"VFRA", "TOTAL", "", &STREAM::vfrac, Error::StreamVapourFraction},
        {"MOLEFLMX", "TOTAL", "", &STREAM::flow, Error::StreamMolarFlow},
    };
    for (const Single& s : kHead)
        if (!single(s))
            return code(s.error);

    if (!place("LIQUID", stream.x) || !place("VAPOR", stream.y))
        return code(Error::StreamComposition);

    static constexpr Single kTail[] = {
        {"HMX", "LIQUID", "MOLE", &STREAM::liq_enth, Error::StreamEnthalpy},
        {"HMX", "VAPOR", "MOLE", &STREAM::vap_enth, Error::StreamEnthalpy},
        {"SMX", "LIQUID", "MOLE", &STREAM::liq_entr, Error::StreamEntropy},
        {"SMX", "VAPOR", "MOLE", &STREAM::vap_entr, Error::StreamEntropy},
    };
    for (const Single& s : kTail)
        if (!single(s))
            return code(s.error);
    return 0;
}

} // namespace simdata
