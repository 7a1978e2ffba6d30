#pragma once
// How the column data file prints each kind of number (printf "%W.Pg"). The
// writer prints with these, and the tables show a number with the same
// precision, so a cell reads exactly as the line of the file does.

namespace colfile::formats {

struct NumberFormat {
    int width;
    int precision;
};

// Stage by stage.
inline constexpr NumberFormat kDuty{12, 7};
inline constexpr NumberFormat kStageTempPres{12, 5};
inline constexpr NumberFormat kStageFlow{12, 9};
inline constexpr NumberFormat kStageEnergy{13, 8}; // enthalpy and entropy
inline constexpr NumberFormat kStageFraction{12, 8};

// Feeds and products.
inline constexpr NumberFormat kStreamTemp{12, 3};
inline constexpr NumberFormat kStreamPres{12, 6};
inline constexpr NumberFormat kStreamFlow{12, 9};
inline constexpr NumberFormat kStreamEnergy{13, 7};
inline constexpr NumberFormat kStreamFraction{12, 7};

} // namespace colfile::formats
