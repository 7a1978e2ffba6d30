// Two hundred conversions in one run of the program, through the conversion
// driver with the real data layer, the built-in toolkit and the writer:
// successes, every kind of failure and cancels at every step. The data
// directory must survive, no conversion may see data of an earlier one, and
// memory must not grow from run to run.

#include "app/conversiondata.h"
#include "app/conversionui.h"
#include "app/convert.h"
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

struct StressUi final : app::ConversionUi {
    Scenario s;
    std::vector<std::string> shown; // messages and error numbers of this conversion
    int steps = 0;

    int SET_DATDIR(std::string& dir) override
    {
        ++steps;
        // The real check: the data files are where the directory says, so no
        // dialog opens.
        return s.cancel_at == 1 ? -1 : (ui::find_data_dir(dir) ? 0 : -1);
    }
    int GET_SUMPATH(std::string& path) override
    {
        ++steps;
        path = s.cancel_at == 2 ? std::string() : s.document;
        return s.cancel_at == 2 ? -1 : 0;
    }
    int SELECT_BLOCK(int, const std::vector<std::string>&, const std::vector<std::string>&,
                     const std::vector<std::string>&, const std::vector<std::string>&,
                     int& selection) override
    {
        ++steps;
        selection = s.block;
        return s.cancel_at == 4 ? -1 : 0;
    }
    int GET_COLPATH(std::string& path) override
    {
        ++steps;
        path = s.cancel_at == 6 ? std::string() : s.output;
        return s.cancel_at == 6 ? -1 : 0;
    }
    void MSG_BOX(int, const std::string& line1, const std::string&, const std::string&) override
    {
        shown.push_back(line1);
    }
    void REPERRX(std::int32_t number) override { shown.push_back(std::to_string(number)); }
};

// Counts the simulation files closed, around the real data layer.
struct CountingData final : app::ConversionData {
    explicit CountingData(app::ConversionData& d) : data(d) {}
    app::ConversionData& data;
    int closes = 0;
    std::int32_t getblocks(std::string_view p, std::string_view d, std::int32_t& c,
                           std::vector<std::string>& n, std::vector<std::string>& t) override
    {
        return data.getblocks(p, d, c, n, t);
    }
    std::int32_t getdata(std::string_view b, std::string& o) override { return data.getdata(b, o); }
    std::int32_t tkclose() override
    {
        ++closes;
        return data.tkclose();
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
    app::SimDataConversion real(session);
    CountingData counted(real);
    StressUi ui;
    std::string datdir = tsupport::utf8(tsupport::toolkit_data());
    const std::string settled = datdir;

    // What each kind of conversion must show: the success line or an error number.
    struct Kind {
        Scenario s;
        std::string expected; // "" for a cancel: nothing shown
        bool closes;          // whether the simulation file is closed afterwards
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
    for (const auto& [name, c] : faults)
        if (c.error != 0 && c.error != 30111)
            kinds.push_back(
                {{fault(name), 2, (out / "err.COL").string()}, std::to_string(c.error), true, ""});

    [[maybe_unused]] std::size_t heap_after_warmup = 0;
    for (int run = 0; run < 200; ++run) {
        const Kind& k = kinds[static_cast<std::size_t>(run) % kinds.size()];
        ui.s = k.s;
        ui.shown.clear();
        const int closes_before = counted.closes;
        fs::remove(k.s.output.empty() ? out / "none" : fs::path(k.s.output + ".COL"));

        app::CONVERT_FILE(ui, counted, datdir);

        const std::string where = "run " + std::to_string(run) + " (" + k.s.document + ")";
        QVERIFY2(datdir == settled, where.c_str());
        if (k.expected.empty())
            QVERIFY2(ui.shown.empty(), where.c_str());
        else
            QCOMPARE(ui.shown, std::vector<std::string>{k.expected});
        QCOMPARE(counted.closes - closes_before, k.closes ? 1 : 0);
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
