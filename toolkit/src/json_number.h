#pragma once
// JSON numbers as both document readers keep them: converted with
// std::from_chars, which rounds correctly however many digits a number has,
// and integers kept as integers while they fit 64 bits, so that "-0" is a
// plain 0, as a parse tree keeps it.

#include <cstdint>
#include <string_view>

namespace toolkit::detail {

struct JsonNumber {
    /// The narrowest form that holds the number, as a JSON parse tree keeps it.
    enum class Kind : std::uint8_t { Int, Uint, Int64, Uint64, Real };

    Kind kind = Kind::Real;
    std::int64_t negative = 0;  ///< Int, Int64
    std::uint64_t positive = 0; ///< Uint, Uint64
    double value = 0;           ///< every kind, as a double

    /// An integer within 32 bits, as a count or a stage number must be.
    bool is_i32() const
    {
        return kind == Kind::Int || (kind == Kind::Uint && positive <= 0x7FFFFFFFu);
    }
};

/// Reads `literal`, a JSON number (its grammar already checked) or one of the
/// spellings NaN, Inf and Infinity with an optional minus sign. A number too
/// small for a double is a zero of its sign; false for one too big.
bool read_number(std::string_view literal, JsonNumber& out);

} // namespace toolkit::detail
