#pragma once
// The compound table the DWSIM fixtures are made from: a fixture names its compounds by index
// into it.

namespace fixture {

// Pure-component data of a few common compounds (ideal-gas heat capacity and
// heat of vaporisation as DIPPR equations 16 and 106, J/kmol units), as a
// DWSIM flowsheet carries them from its compound database.
struct CompoundData {
    const char* name;
    const char* formula;
    const char* cas;
    double mw, tc, pc, tb, omega;
    double cp[6];   // equation number, A..E
    double hvap[6]; // equation number, A..E
};

/// The table, in a fixed order: a fixture's compounds are indices into it.
extern const CompoundData table[];
/// How many compounds `table` holds.
extern const int table_size;

} // namespace fixture
