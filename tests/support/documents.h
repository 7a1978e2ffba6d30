#pragma once
// The documents the tests convert: the golden conversions (one folder per
// case under tests/data/conversions, each with the file the conversion must
// write) and the faulty documents, each the small base column with one edit
// that must end in its error number.

#include <filesystem>
#include <string>
#include <vector>

namespace tsupport {

struct ConversionCase {
    std::string name;               ///< the case's folder under tests/data/conversions
    std::filesystem::path input;    ///< the summary document
    std::string block;              ///< the column block to convert
    std::filesystem::path expected; ///< the file the conversion writes, byte for byte
};

/// Every golden conversion; the shipped examples are cases too.
std::vector<ConversionCase> conversion_cases();

/// The small base column every faulty document starts from (block "COL",
/// with a mixer "MIX" before it).
std::filesystem::path base_document();

struct FaultCase {
    std::string name;     ///< "30121-no-feed-flow-profile": the number first
    int error = 0;        ///< the error number the conversion ends with; 0: it converts
    std::string document; ///< the document's text
};

/// One document per error number a document can cause, and the edges that
/// still convert (error 0).
std::vector<FaultCase> fault_cases();

} // namespace tsupport
