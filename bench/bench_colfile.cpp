// Time to write the largest column the converter accepts: 300 stages, 100
// components, 10 material feeds and 20 material products.

#include "colfile/atomic_write.h"
#include "colfile/colfile.h"
#include "colfile/printf_format.h"
#include "sample_column.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The largest column's streams: not limits the converter enforces, but the
// most an accepted column is measured with.
constexpr int kFeeds = 10;
constexpr int kProducts = 20;

// Full-precision values, so that every number needs all its significant digits.
simdata::COLUMN largest_column()
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> frac(0.0, 1.0);
    std::uniform_real_distribution<double> temp(250.0, 650.0);
    std::uniform_real_distribution<double> pres(1e4, 5e6);
    std::uniform_real_distribution<double> enth(-3e8, -1e7);
    std::uniform_real_distribution<double> entr(-3e5, -1e4);

    simdata::COLUMN col;
    col.name = "C-101";
    col.ncomponents = simdata::MAXCOMPONENTS;
    col.nstages = simdata::MAXSTAGES;
    const auto fractions = [&] {
        std::vector<double> v(simdata::MAXCOMPONENTS);
        for (auto& f : v)
            f = frac(rng);
        return v;
    };
    for (int c = 0; c < col.ncomponents; ++c)
        col.comp_names.push_back("COMP" + std::to_string(c + 1));
    col.trays.resize(simdata::MAXSTAGES);
    for (auto& t : col.trays) {
        t.duty = enth(rng);
        t.temp = temp(rng);
        t.pres = pres(rng);
        t.liq_flow = frac(rng);
        t.vap_flow = frac(rng);
        t.liq_enth = enth(rng);
        t.vap_enth = enth(rng);
        t.liq_entr = entr(rng);
        t.vap_entr = entr(rng);
        t.x = fractions();
        t.y = fractions();
    }
    const auto stream = [&](int i) {
        simdata::STREAM s;
        s.id = "S" + std::to_string(i);
        s.type = "MATERIAL";
        s.temp = temp(rng);
        s.pres = pres(rng);
        s.liq_flow = frac(rng);
        s.vap_flow = frac(rng);
        s.liq_enth = enth(rng);
        s.vap_enth = enth(rng);
        s.liq_entr = entr(rng);
        s.vap_entr = entr(rng);
        s.x = fractions();
        s.y = fractions();
        return s;
    };
    col.nfeeds = kFeeds;
    for (int f = 0; f < col.nfeeds; ++f) {
        col.feeds.push_back(stream(f));
        col.feed_stage.push_back(f * 25 + 2);
    }
    col.nproducts = kProducts;
    for (int p = 0; p < col.nproducts; ++p) {
        col.products.push_back(stream(100 + p));
        col.product_stage.push_back(p * 15 + 1);
    }
    return col;
}

simdata::ASPSIMINFO info()
{
    simdata::ASPSIMINFO i;
    i.runid = "BENCH";
    i.date = "Tue Jun 11 09:15:02 2024";
    i.nblocks = 40;
    i.nstreams = 120;
    return i;
}

void BM_FormatLargestColumn(benchmark::State& state)
{
    const auto col = largest_column();
    const auto i = info();
    const auto u = sample::sample_units();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = colfile::format_file(col, i, u);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FormatLargestColumn)->Unit(benchmark::kMillisecond);

// The whole save: formatting, writing, flushing to the disk and the rename.
void BM_SaveLargestColumn(benchmark::State& state)
{
    const auto col = largest_column();
    const auto i = info();
    const auto u = sample::sample_units();
    const auto dir = std::filesystem::temp_directory_path() / "tessaline-bench-colfile";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        std::string path = (dir / "largest").string();
        if (colfile::save_file(path, col, i, u) != 0)
            state.SkipWithError("save_file failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveLargestColumn)->Unit(benchmark::kMillisecond);

// The disk's share of a save: writing the same bytes, the flush and the rename.
void BM_AtomicWriteLargestColumn(benchmark::State& state)
{
    const std::string text = colfile::format_file(largest_column(), info(), sample::sample_units());
    const auto dir = std::filesystem::temp_directory_path() / "tessaline-bench-atomic";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        if (colfile::atomic_write(dir / "largest.COL", text) != colfile::kWritten)
            state.SkipWithError("atomic_write failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AtomicWriteLargestColumn)->Unit(benchmark::kMillisecond);

// One number of a stage line ("%12.8g"), magnitudes as a column holds them:
// the formatter against std::to_chars with a precision, which it replaces for
// these magnitudes.
std::vector<double> ordinary_values()
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> decade(-7.0, 9.0);
    std::vector<double> v(4096);
    for (double& x : v)
        x = std::pow(10.0, decade(rng));
    return v;
}

void BM_FormatNumber(benchmark::State& state)
{
    const auto values = ordinary_values();
    std::string out;
    std::size_t k = 0;
    for (auto _ : state) {
        out.clear();
        colfile::append_g(out, values[k++ % values.size()], 12, 8);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FormatNumber);

void BM_FormatNumberToChars(benchmark::State& state)
{
    const auto values = ordinary_values();
    char buf[64];
    std::size_t k = 0;
    for (auto _ : state) {
        const auto r = std::to_chars(buf, buf + sizeof buf, values[k++ % values.size()],
                                     std::chars_format::general, 8);
        benchmark::DoNotOptimize(r.ptr);
    }
}
BENCHMARK(BM_FormatNumberToChars);

} // namespace
