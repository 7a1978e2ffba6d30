// Two hundred conversions in one run of the program, through the conversion
// driver with the real data layer, the built-in toolkit and the writer:
// successes, every kind of failure and cancels at every step. The data
// directory must survive, no conversion may see data of an earlier one, and
// memory must not grow from run to run.

#include "app/conversiondata.h"
#include "app/conversionui.h"
#include "app/convert.h"
#include "colfile/colfile.h"
#include "simdata/simdata.h"
#include "toolkit/builtin.h"
#include "ui/datdirdialog.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
        return s.cancel_at == 1 ? -1 : ui::SET_DATDIR(dir);
    }
    int GET_SUMPATH(std::string& path) override
    {
        ++steps;
        path = s.cancel_at == 2 ? std::string() : s.document;
        return s.cancel_at == 2 ? -1 : 0;
    }
    int SELECT_BLOCK(int, const std::vector<std::string>&, const std::vector<std::string>&,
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
    const std::string data = TEST_DATA;
    const std::string examples = EXAMPLES;

    toolkit::BuiltinToolkit tk;
    simdata::SimData layer(tk, colfile::save_file);
    app::SimDataConversion real(layer);
    CountingData counted(real);
    StressUi ui;
    std::string datdir = TOOLKIT_DATA;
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
        {{data + "/errors/good-limits.json", 2, (out / "large").string()}, ok, true, ""},
        {{examples + "/debutaniser.json", 1, (out / "small").string()},
         ok,
         true,
         data + "/golden/debutaniser-DEBUT.COL"},
        {{examples + "/plant.json", 4, (out / "stab.COL").string()},
         ok,
         true,
         data + "/golden/plant-STAB.COL"},
        {{examples + "/plant.json", 6, (out / "cdu").string()}, "30152", true, ""},
        {{data + "/errors/30111-truncated.json", 1, ""}, "30111", true, ""},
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
    // Every error document of the data layer, block COL (the second block).
    for (const auto& e : fs::directory_iterator(fs::path(data) / "errors")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".json" && name.substr(0, 3) == "301" &&
            name.substr(0, 5) != "30111")
            kinds.push_back(
                {{e.path().string(), 2, (out / "err.COL").string()}, name.substr(0, 5), true, ""});
    }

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
            QVERIFY2(slurp(written) == slurp(k.golden), where.c_str());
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
