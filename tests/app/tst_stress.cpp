// Two hundred conversions in one run of the program, through the conversion
// driver with the real data layer, the built-in toolkit and the writer:
// successes, every kind of failure and cancels at every step. The data
// directory must survive, no conversion may see data of an earlier one, and
// memory must not grow from run to run.

#include "app/convert.h"
#include "app/dialogs.h"
#include "colfile/colfile.h"
#include "conversion/session.h"
#include "documents.h"
#include "simdata/simdata.h"
#include "test_support.h"
#include "toolkit/builtin.h"
#include "ui/datdirdialog.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One conversion as the person at the screen would run it.
struct Scenario {
    std::string document; // the simulation file chosen
    int block = 1;        // the block chosen, 1-based
    std::string output;   // the output file chosen
    int cancel_at = 0;    // 1, 2, 4 or 6: the step whose dialog is cancelled
};

struct StressDialogs final : app::Dialogs {
    Scenario s;
    std::vector<std::string> shown; // messages and error numbers of this conversion
    int steps = 0;
    bool block_chosen = false; // in this conversion

    bool choose_data_folder(std::string& dir) override
    {
        ++steps;
        // The real check: the data files are where the directory says, so no
        // dialog opens.
        return s.cancel_at != 1 && ui::find_data_dir(dir);
    }
    std::optional<std::string> choose_simulation() override
    {
        ++steps;
        if (s.cancel_at == 2)
            return std::nullopt;
        return s.document;
    }
    std::optional<std::size_t> choose_block(const std::vector<conversion::Block>&,
                                            std::size_t) override
    {
        // Asked again (after a block that is no column), the person gives up.
        ++steps;
        if (s.cancel_at == 4 || block_chosen)
            return std::nullopt;
        block_chosen = true;
        return std::size_t(s.block - 1);
    }
    std::optional<std::string> choose_output(const std::string&) override
    {
        ++steps;
        if (s.cancel_at == 6)
            return std::nullopt;
        return s.output;
    }
    void show(const conversion::Outcome& outcome) override
    {
        using Kind = conversion::Outcome::Kind;
        shown.push_back(outcome.kind == Kind::saved ? "ZORVA file saved successfully"
                        : outcome.kind == Kind::not_a_column
                            ? "not a column"
                            : std::to_string(simdata::code(outcome.error)));
    }
};

std::size_t heap_in_use()
{
    return mallinfo2().uordblks;
}

} // namespace

class StressTest : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void twoHundredConversions();
};

void StressTest::twoHundredConversions()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const fs::path out = tmp.path().toStdString();
    const std::string data = tsupport::utf8(tsupport::test_data());
    const std::string examples = tsupport::utf8(tsupport::examples());
    // The faulty documents as files, by name.
    std::map<std::string, tsupport::FaultCase> faults;
    const fs::path documents = out / "documents";
    fs::create_directories(documents);
    for (tsupport::FaultCase& c : tsupport::fault_cases()) {
        tsupport::write_file(documents / (c.name + ".json"), c.document);
        faults[c.name] = std::move(c);
    }
    const auto fault = [&](const std::string& name) {
        return (documents / (name + ".json")).string();
    };

    toolkit::BuiltinToolkit tk;
    conversion::Session session(tk);
    StressDialogs ui;
    std::string datdir = tsupport::utf8(tsupport::toolkit_data());
    const std::string settled = datdir;

    // What each kind of conversion must show: the success line or an error number.
    struct Kind {
        Scenario s;
        std::string expected; // "" for a cancel: nothing shown
        bool opens;           // whether the simulation file was opened (and closed again)
        std::string golden;   // the file the output must equal, if any
    };
    const std::string ok = "ZORVA file saved successfully";
    std::vector<Kind> kinds = {
        {{fault("0-largest-column"), 2, (out / "large").string()}, ok, true, ""},
        {{examples + "/debutaniser.json", 1, (out / "small").string()},
         ok,
         true,
         data + "/conversions/debutaniser/expected.COL"},
        {{examples + "/plant.json", 4, (out / "stab.COL").string()},
         ok,
         true,
         data + "/conversions/plant/expected.COL"},
        {{examples + "/plant.json", 6, (out / "cdu").string()}, "30152", true, ""},
        {{fault("30111-truncated"), 1, ""}, "30111", true, ""},
        {{data + "/missing.json", 1, ""}, "30111", true, ""},
        {{examples + "/debutaniser.json", 1, (out / "no" / "folder.COL").string()},
         "30115",
         true,
         ""},
        {{examples + "/debutaniser.json", 1, "", 1}, "", false, ""},
        {{examples + "/debutaniser.json", 1, "", 2}, "", false, ""},
        {{examples + "/debutaniser.json", 1, "", 4}, "", true, ""},
        {{examples + "/debutaniser.json", 1, "", 6}, "", true, ""},
    };
    // Every faulty document the data layer reads, block COL (the second block).
    // A block the list shows as no column is refused before any file is chosen.
    const auto refusal = [&](const std::string& document, const tsupport::FaultCase& c) {
        toolkit::BuiltinToolkit probe_toolkit;
        conversion::Session probe(probe_toolkit);
        if (probe.open(document, datdir) == simdata::Error::None && probe.blocks().size() >= 2 &&
            !probe.blocks()[1].is_column())
            return std::string("not a column");
        return std::to_string(c.error);
    };
    for (const auto& [name, c] : faults)
        if (c.error != 0 && c.error != 30111)
            kinds.push_back(
                {{fault(name), 2, (out / "err.COL").string()}, refusal(fault(name), c), true, ""});

    [[maybe_unused]] std::size_t heap_after_warmup = 0;
    for (int run = 0; run < 200; ++run) {
        const Kind& k = kinds[static_cast<std::size_t>(run) % kinds.size()];
        ui.s = k.s;
        ui.shown.clear();
        ui.block_chosen = false;
        fs::remove(k.s.output.empty() ? out / "none" : fs::path(k.s.output + ".COL"));

        app::convert_file(session, ui, datdir);

        const std::string where = "run " + std::to_string(run) + " (" + k.s.document + ")";
        QVERIFY2(datdir == settled, where.c_str());
        if (k.expected.empty())
            QVERIFY2(ui.shown.empty(), where.c_str());
        else
            QVERIFY2(ui.shown == std::vector<std::string>{k.expected},
                     (where + ": " + (ui.shown.empty() ? "nothing" : ui.shown.front()) + ", not " +
                      k.expected)
                         .c_str());
        QVERIFY2(!session.is_open(), where.c_str());
        if (!k.golden.empty()) {
            const fs::path written =
                fs::path(k.s.output).has_extension() ? k.s.output : k.s.output + ".COL";
            QVERIFY2(tsupport::read_file(written) == tsupport::read_file(k.golden), where.c_str());
        }
        if (run == 2 * static_cast<int>(kinds.size()))
            heap_after_warmup = heap_in_use();
    }
#if !defined(__SANITIZE_ADDRESS__)
    // Everything a conversion holds is released or reused by the next one.
    const std::size_t heap_at_end = heap_in_use();
    qDebug("heap in use after warm-up %zu, at the end %zu", heap_after_warmup, heap_at_end);
    QVERIFY2(heap_at_end <= heap_after_warmup + 64 * 1024,
             (std::to_string(heap_after_warmup) + " -> " + std::to_string(heap_at_end)).c_str());
#endif
}

QTEST_MAIN(StressTest)
#include "tst_stress.moc"
