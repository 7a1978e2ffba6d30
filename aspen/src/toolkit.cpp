#include "aspen/toolkit.h"

#include "simdata/paths.h"
#include "simdata/text.h"

namespace aspen {

void AspenToolkit::TKOPEN(i32, std::string_view path, std::string_view, std::string_view, i32,
                          std::string_view, std::string_view, i32& status)
{
    warnings_.clear();
    Result r = read(simdata::path_from_utf8(simdata::trim_blanks(path)));
    if (!r.ok) {
        status = fail(std::move(r.reason));
        return;
    }
    status = open_document(std::move(r.document));
    if (status == 0)
        warnings_ = std::move(r.warnings);
}

bool AspenToolkit::recognises(const std::filesystem::path& file) const
{
    return aspen::recognises(file);
}

std::string AspenToolkit::refusal(const std::filesystem::path& file) const
{
    return aspen::refusal(file);
}

} // namespace aspen
