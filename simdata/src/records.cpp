#include "simdata/records.h"

#include <algorithm>
#include <cstddef>

namespace simdata {

namespace {

bool holds(i32 count, std::size_t size)
{
    return count >= 0 && static_cast<std::size_t>(count) == size;
}

} // namespace

bool is_consistent(const COLUMN& column)
{
    const auto per_component = [&](const auto& r) {
        return holds(column.ncomponents, r.x.size()) && holds(column.ncomponents, r.y.size());
    };
    const auto streams_fit = [&](const std::vector<STREAM>& streams, const std::vector<i32>& stages,
                                 i32 count) {
        return holds(count, streams.size()) && holds(count, stages.size()) &&
               std::ranges::all_of(
                   streams, [&](const STREAM& s) { return !is_material(s) || per_component(s); });
    };
    return holds(column.ncomponents, column.comp_names.size()) &&
           holds(column.nstages, column.trays.size()) &&
           std::ranges::all_of(column.trays, per_component) &&
           streams_fit(column.feeds, column.feed_stage, column.nfeeds) &&
           streams_fit(column.products, column.product_stage, column.nproducts);
}

} // namespace simdata
