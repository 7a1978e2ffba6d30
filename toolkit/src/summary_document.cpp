/*
 * Keeps one copy of each distinct property label and compares two documents more strictly than ==
 * does. LabelTable::index hands out positions in labels_, with known_ mapping a label's bytes to
 * its position. identical runs == first and then looks at the sign or the bits of the numbers.
 */
#include "toolkit/document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace toolkit {

std::uint32_t LabelTable::index(const PropertyLabel& label, std::uint32_t hint)
{
    // Texts only, without padding: compared as one block of bytes.
    static_assert(sizeof(PropertyLabel) == 12 + 8 + 8 + 8 + 4 + 4 + 12 + 16, "texts only");
    // With a good guess this one comparison replaces the lookup; a wrong or out-of-range hint
    // costs nothing but speed.
    if (hint < labels_.size() && std::memcmp(&labels_[hint], &label, sizeof label) == 0)
        return hint;
    const std::string_view bytes(reinterpret_cast<const char*>(&label), sizeof label);
    if (const auto it = known_.find(bytes); it != known_.end())
        return it->second;
    const auto i = static_cast<std::uint32_t>(labels_.size());
    labels_.push_back(label);
    known_.emplace(std::string(bytes), i);
    return i;
}

namespace {

bool same_bits(const std::vector<double>& a, const std::vector<double>& b)
{
    // Bitwise, 0.0 differs from -0.0 and a NaN equals its own copy. The empty case avoids handing
    // memcmp a null pointer.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

template <class T> bool all_same_bits(const std::vector<T>& a, const std::vector<T>& b)
{
    // Compares `values` alone; differing list lengths give false.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T& x, const T& y) { return same_bits(x.values, y.values); });
}

} // namespace

bool identical(const Document& a, const Document& b)
{
    if (!(a == b))
        return false;
    // 0.0 == -0.0 holds, so signs need their own pass. Indexing b by a's sizes relies on the ==
    // above.
    for (std::size_t i = 0; i < a.streams.size(); ++i)
        for (std::size_t k = 0; k < a.streams[i].properties.size(); ++k)
            if (std::signbit(a.streams[i].properties[k].value) !=
                std::signbit(b.streams[i].properties[k].value))
                return false;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
        const auto& x = a.blocks[i].column;
        const auto& y = b.blocks[i].column;
        // y is dereferenced on the strength of x, since equal documents have columns in the same
        // blocks.
        if (x && !(all_same_bits(x->profiles, y->profiles) &&
                   all_same_bits(x->compositions, y->compositions) &&
                   all_same_bits(x->tray_sets, y->tray_sets)))
            return false;
    }
    return true;
}

} // namespace toolkit
