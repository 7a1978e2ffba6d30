#pragma once
// The built-in toolkit's reading of summary documents from JSON text into the
// model of toolkit/document.h, and the model's names as the toolkit's own
// sources use them.

#include "toolkit/document.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace toolkit::detail {

using simdata::i32;
using simdata::trim_blanks;

using toolkit::Block;
using toolkit::CatalogueEntry;
using toolkit::Column;
using toolkit::Document;
using toolkit::identical;
using toolkit::LabelTable;
using toolkit::Port;
using toolkit::Profile;
using toolkit::PropertyLabel;
using toolkit::Stream;
using toolkit::StreamProperty;
using toolkit::Text;
using toolkit::TraySet;

/// Reads a whole document (document_reader.cpp): its JSON, and its shape as
/// far as the model needs it to be held (values of the right kind, known
/// members, texts within their fields, streams that exist). The document's
/// rules are check_document's, which whatever opens a document calls next.
/// On failure `reason` says why in one line: the JSON path of the fault, or
/// the byte offset, line and column of a fault of the JSON itself. `doc` is
/// then left empty.
bool parse_document(std::string_view text, Document& doc, std::string& reason);

/// parse_document on the file at `path`.
bool read_document(const std::filesystem::path& path, Document& doc, std::string& reason);

} // namespace toolkit::detail
