#include "toolkit/routing.h"

#include "toolkit/builtin.h"

#include "simdata/paths.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace toolkit {

using simdata::i32;
namespace fs = std::filesystem;

namespace {

/// Why `file` cannot be opened for reading, or empty when it can.
std::string unreadable(const fs::path& file)
{
    // Some systems open a folder for reading as if it were a file.
    std::error_code ec;
    if (fs::is_directory(file, ec))
        return "it is a folder";
    std::FILE* f = simdata::open_for_reading(file);
    if (!f)
        return std::strerror(errno);
    std::fclose(f);
    return {};
}

/// Whether `file` is named as the simulator's own backup or summary files
/// are, which only the vendor's library reads.
bool looks_like_the_simulators(const fs::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bkp" || ext == ".sum";
}

} // namespace

RoutingToolkit::RoutingToolkit(Mode mode, std::vector<fs::path> vendor_search_dirs)
    : mode_(mode), vendor_(std::make_unique<VendorToolkit>(std::move(vendor_search_dirs)))
{
    add_reader(std::make_unique<BuiltinToolkit>());
    set_target(*readers_.front());
}

RoutingToolkit::~RoutingToolkit() = default;

void RoutingToolkit::add_reader(std::unique_ptr<simdata::Toolkit> reader, bool vendor_first)
{
    readers_.push_back(std::move(reader));
    vendor_first_.push_back(vendor_first);
}

bool RoutingToolkit::recognises(const fs::path& file) const
{
    for (const auto& reader : readers_)
        if (reader->recognises(file))
            return true;
    return false;
}

std::string RoutingToolkit::reason() const
{
    return reason_.empty() ? target().reason() : reason_;
}

void RoutingToolkit::TKOPEN(i32 unit, std::string_view path, std::string_view access,
                            std::string_view form, i32 recl, std::string_view file_status,
                            std::string_view action, i32& status)
{
    reason_.clear();
    const fs::path file(std::u8string(path.begin(), path.end()));
    simdata::Toolkit* chosen = nullptr;
    bool recognised = false;
    if (mode_ != Mode::Vendor) {
        for (std::size_t i = 0; i < readers_.size(); ++i) {
            if (readers_[i]->recognises(file)) {
                recognised = true;
                // The simulator's own files go to its library where it is installed.
                if (!(mode_ == Mode::Auto && vendor_first_[i] && vendor_->load()))
                    chosen = readers_[i].get();
                break;
            }
        }
        if (chosen == nullptr && mode_ == Mode::Builtin) {
            // A file named as one of ours that is not: say what it is not.
            for (const auto& reader : readers_) {
                if (std::string why = reader->refusal(file); !why.empty()) {
                    set_target(*reader);
                    reason_ = std::move(why);
                    status = 1;
                    return;
                }
            }
            chosen = readers_.front().get();
        }
    }
    if (chosen == nullptr) {
        chosen = vendor_.get();
        const std::string shown(path);
        const auto refuse = [&](std::string why) {
            set_target(*chosen);
            reason_ = std::move(why);
            status = 1;
        };
        if (mode_ == Mode::Auto && !recognised) {
            if (const std::string error = unreadable(file); !error.empty())
                return refuse("cannot read " + shown + ": " + error);
            // A file named as one of ours that is not: say what it is not;
            // the vendor's library is no help with it.
            for (const auto& reader : readers_)
                if (std::string why = reader->refusal(file); !why.empty())
                    return refuse(std::move(why));
            const std::string name = simdata::utf8_from_path(file.filename());
            if (!vendor_->load())
                return refuse(looks_like_the_simulators(file)
                                  ? name +
                                        " is a backup or summary file of the simulator, "
                                        "which only its toolkit library reads, and " +
                                        vendor_->reason()
                                  : name + " is not a file Tessaline reads: not a summary "
                                           "document, a DWSIM flowsheet, a ChemSep column "
                                           "file or a simulator's backup or summary file");
        }
    }
    set_target(*chosen);
    chosen->TKOPEN(unit, path, access, form, recl, file_status, action, status);
}

} // namespace toolkit
