#pragma once
// The unit operations of a flowsheet as the import lists them: what kind of unit each one is,
// the model type the document gives it and, once read, its column or why it has none.

#include "flowsheet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dwsim::detail {

enum class Kind {
    Distillation,
    Absorber,
    ReboiledAbsorber,
    RefluxedAbsorber,
    ChemSep,
    Shortcut,
    Other
};

struct Block {
    std::string object, name, type;
    Kind kind = Kind::Other;
    std::optional<ColumnResult> column;
    std::vector<EnergyPort> energy;
    std::string mark, fault; ///< a column that cannot be read: why
    int pumparounds = 0;
};

/// The class of a DWSIM type name: what follows its last dot.
std::string_view class_name(std::string_view type);

/// Whether a DWSIM flag reads true ("true" or "True").
bool is_true(std::string_view s);

/// Classifies a unit operation; false for streams, which are not blocks.
bool classify(pugi::xml_node obj, Block& b);

} // namespace dwsim::detail
