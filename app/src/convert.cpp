#include "app/convert.h"

#include "app/dialogs.h"

#include "simdata/paths.h"

namespace app {

namespace {

// Closes the simulation however the conversion leaves.
class Closing {
  public:
    explicit Closing(conversion::Session& session) : session_(session) {}
    ~Closing() { session_.close(); }
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

  private:
    conversion::Session& session_;
};

// The block to convert: the list is offered again after a block the session refuses
// at once (no column, or a column marked as one that cannot convert). Nothing when
// the person cancelled, or the refusal of a marked column, which ends the conversion.
std::optional<conversion::Outcome> choose_block(conversion::Session& session, Dialogs& dialogs,
                                                const conversion::Block*& chosen)
{
    const auto& blocks = session.blocks();
    const conversion::Block* first = session.first_column();
    std::size_t at = first ? static_cast<std::size_t>(first - blocks.data()) : 0;
    for (;;) {
        const auto picked = dialogs.choose_block(blocks, at);
        if (!picked || *picked >= blocks.size())
            return std::nullopt;
        at = *picked;
        const conversion::Block& block = blocks[at];
        const auto refused = session.refusal(block);
        if (!refused) {
            chosen = &block;
            return std::nullopt;
        }
        dialogs.show(*refused);
        if (refused->kind != conversion::Outcome::Kind::not_a_column)
            return refused;
    }
}

} // namespace

std::optional<conversion::Outcome> convert_file(conversion::Session& session, Dialogs& dialogs,
                                                std::string& datdir,
                                                std::optional<std::string> simulation)
{
    if (!dialogs.choose_data_folder(datdir))
        return std::nullopt;
    if (!simulation)
        simulation = dialogs.choose_simulation();
    if (!simulation)
        return std::nullopt;

    Closing closing(session);
    const simdata::Error opened = session.open(simdata::without_trailing_blanks(*simulation),
                                               simdata::without_trailing_blanks(datdir));
    if (opened != simdata::Error::None) {
        const conversion::Outcome failed = session.failure(opened);
        dialogs.show(failed);
        return failed;
    }
    const conversion::Block* block = nullptr;
    if (auto refused = choose_block(session, dialogs, block))
        return refused;
    if (block == nullptr)
        return std::nullopt;
    const auto output = dialogs.choose_output(session.suggested_path(*block));
    if (!output)
        return std::nullopt;
    const conversion::Outcome outcome = session.convert(block->id, *output);
    dialogs.show(outcome);
    return outcome;
}

} // namespace app
