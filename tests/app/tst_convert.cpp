// One conversion through the desktop program's driver, its dialogs scripted and
// its simulation a scripted toolkit: every branch, the rules the session sets
// (where the list opens, what is refused before the save chooser, the name
// offered), and the outcome each ends with.

#include "scripted.h"

#include "app/convert.h"
#include "app/datafolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using dialogs::joined;
using dialogs::Log;
using dialogs::ScriptedDialogs;
using dialogs::ScriptedSimulation;

namespace {

// Runs one conversion; the log holds the dialogs' questions and what was shown.
std::optional<conversion::Outcome> run(ScriptedSimulation& sim, ScriptedDialogs& d,
                                       std::string datdir = ".")
{
    return app::convert_file(sim.session, d, datdir);
}

} // namespace

class TestConvert : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(tmp_.isValid());
    }

    void branches_data()
    {
        QTest::addColumn<int>("step");   // the dialog cancelled, or 0
        QTest::addColumn<int>("failed"); // the routine made to fail: 1 open, 2 init, 3 ids,
                                         // 4 streams, 5 the file cannot be written
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("error"); // the outcome's message number; -1: no outcome

        const QString opened = QStringLiteral("SET_DATDIR(.) | GET_SUMPATH");
        const QString chosen = opened + QStringLiteral(" | SELECT_BLOCK(3) | GET_COLPATH");
        QTest::newRow("cancel: data folder") << 1 << 0 << QStringLiteral("SET_DATDIR(.)") << -1;
        QTest::newRow("cancel: simulation file") << 2 << 0 << opened << -1;
        QTest::newRow("cancel: block")
            << 3 << 0 << opened + QStringLiteral(" | SELECT_BLOCK(3)") << -1;
        QTest::newRow("cancel: output file") << 4 << 0 << chosen << -1;
        QTest::newRow("open fails") << 0 << 1 << opened + QStringLiteral(" | error 30111") << 30111;
        QTest::newRow("init fails") << 0 << 2 << opened + QStringLiteral(" | error 30112") << 30112;
        QTest::newRow("block ids fail")
            << 0 << 3 << opened + QStringLiteral(" | error 30113") << 30113;
        QTest::newRow("streams fail")
            << 0 << 4 << chosen + QStringLiteral(" | error 30149") << 30149;
        QTest::newRow("cannot write")
            << 0 << 5 << chosen + QStringLiteral(" | error 30115") << 30115;
        QTest::newRow("success") << 0 << 0 << chosen + QStringLiteral(" | saved") << 0;
    }

    void branches()
    {
        QFETCH(int, step);
        QFETCH(int, failed);
        QFETCH(QString, log);
        QFETCH(int, error);

        Log calls;
        ScriptedSimulation sim;
        ScriptedDialogs d(calls);
        d.datdir_ok = step != 1;
        if (step == 2)
            d.sumpath.reset();
        if (step == 3)
            d.selections = {std::nullopt};
        if (step != 4)
            d.colpath = tmp_.filePath(QStringLiteral("branch")).toStdString();
        if (failed == 5)
            d.colpath = tmp_.filePath(QStringLiteral("no/such/folder/x.COL")).toStdString();
        sim.toolkit.open_status = failed == 1 ? 1 : 0;
        sim.toolkit.init_status = failed == 2 ? 1 : 0;
        sim.toolkit.bids_status = failed == 3 ? 1 : 0;
        sim.toolkit.cntn_status = failed == 4 ? 1 : 0;

        const auto outcome = run(sim, d);
        QCOMPARE(joined(calls), log);
        QCOMPARE(outcome ? simdata::code(outcome->error) : -1, error);
        // The outcome returned is the one shown; the file is closed whatever happened.
        if (outcome)
            QCOMPARE(d.shown.back().kind, outcome->kind);
        QVERIFY(!sim.session.is_open());
        const bool opened_file = std::any_of(sim.toolkit.calls.begin(), sim.toolkit.calls.end(),
                                             [](const auto& c) { return c.routine == "TKOPEN"; });
        const bool closed_file = std::any_of(sim.toolkit.calls.begin(), sim.toolkit.calls.end(),
                                             [](const auto& c) { return c.routine == "TKCLOS"; });
        QCOMPARE(closed_file, opened_file);
    }

    void the_outcome_names_the_file_written_and_its_warnings()
    {
        Log calls;
        ScriptedSimulation sim;
        ScriptedDialogs d(calls);
        d.selections = {2};
        d.colpath = tmp_.filePath(QStringLiteral("col")).toStdString(); // no extension
        sim.warnings = {{"COLUMN1", "stage enthalpies estimated", true},
                        {"B3", "another block's", false},
                        {"", "the file's own", false}};
        const auto outcome = run(sim, d);
        QVERIFY(outcome && outcome->saved());
        QCOMPARE(QString::fromStdString(outcome->path), tmp_.filePath(QStringLiteral("col.COL")));
        QVERIFY(QFile::exists(QString::fromStdString(outcome->path)));
        QCOMPARE(QString::fromStdString(outcome->block), QStringLiteral("COLUMN1"));
        QCOMPARE(app::warning_texts(*outcome),
                 (std::vector<std::string>{"stage enthalpies estimated", "the file's own"}));
    }

    // The list opens at the first column that converts, and carries the full names.
    void the_list_opens_at_the_first_column_data()
    {
        QTest::addColumn<QStringList>("not_columns");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<int>("offered");
        QTest::newRow("a mixer first") << QStringList{QStringLiteral("FEED")} << QString() << 1;
        QTest::newRow("the first column marked")
            << QStringList{QStringLiteral("FEED")} << QStringLiteral("B3") << 2;
        QTest::newRow("only a marked column")
            << QStringList{QStringLiteral("FEED"), QStringLiteral("COLUMN1")}
            << QStringLiteral("B3") << 1;
        QTest::newRow("no column at all")
            << QStringList{QStringLiteral("FEED"), QStringLiteral("B3"), QStringLiteral("COLUMN1")}
            << QString() << 0;
    }

    void the_list_opens_at_the_first_column()
    {
        QFETCH(QStringList, not_columns);
        QFETCH(QString, marked);
        QFETCH(int, offered);
        Log calls;
        ScriptedSimulation sim;
        ScriptedDialogs d(calls);
        sim.toolkit.not_columns.clear();
        for (const QString& n : not_columns)
            sim.toolkit.not_columns.insert(n.toStdString());
        if (!marked.isEmpty())
            sim.toolkit.faults[marked.toStdString()] = {"no results", "it was never solved"};
        sim.toolkit.full_names = {{"FEED", "Feed mixer"}, {"COLUMN1", "Methanol Column (1 atm)"}};
        d.selections = {std::nullopt};
        run(sim, d);
        QCOMPARE(d.offered, std::size_t(offered));
        QVERIFY2(joined(calls).contains(
                     QStringLiteral("full names(,Feed mixer,,Methanol Column (1 atm))")),
                 qPrintable(joined(calls)));
    }

    // A block that is no column is told as such and the list offered again; a column
    // the list marks ends the conversion with its numbered message; neither reaches
    // the save chooser.
    void blocks_that_cannot_convert_are_refused_before_the_save_chooser()
    {
        Log calls;
        ScriptedSimulation sim;
        ScriptedDialogs d(calls);
        d.colpath = tmp_.filePath(QStringLiteral("refused")).toStdString();
        d.selections = {0, 0, std::nullopt};
        QVERIFY(!run(sim, d));
        QCOMPARE(joined(calls),
                 QStringLiteral("SET_DATDIR(.) | GET_SUMPATH | SELECT_BLOCK(3) | not a column "
                                "FEED | SELECT_BLOCK(3) | not a column FEED | SELECT_BLOCK(3)"));
        QCOMPARE(QString::fromStdString(d.shown.front().block_type), QStringLiteral("MIXER"));

        calls.clear();
        d.answered = 0;
        d.selections = {1};
        sim.toolkit.faults["B3"] = {"no results", "it was never solved"};
        sim.toolkit.profiles.erase("B_TEMP"); // what the conversion would trip over
        const auto refused = run(sim, d);
        QVERIFY(refused && !refused->saved());
        QCOMPARE(joined(calls),
                 QStringLiteral("SET_DATDIR(.) | GET_SUMPATH | SELECT_BLOCK(3) | error %1")
                     .arg(simdata::code(refused->error)));
        QVERIFY(refused->error != simdata::Error::None);
        QVERIFY(!QFile::exists(tmp_.filePath(QStringLiteral("refused.COL"))));
    }

    void the_save_chooser_offers_the_block_beside_the_simulation()
    {
        Log calls;
        ScriptedSimulation sim;
        ScriptedDialogs d(calls);
        sim.toolkit.blocks = {{"A:B*", "RADFRAC"}};
        d.selections = {0};
        d.sumpath = "/sims/run 1.bkp";
        run(sim, d);
        QCOMPARE(QDir::fromNativeSeparators(QString::fromStdString(d.suggested)),
                 QStringLiteral("/sims/A_B_.COL"));
    }

    void a_given_simulation_file_is_read_without_asking()
    {
        Log calls;
        ScriptedSimulation sim;
        ScriptedDialogs d(calls);
        d.selections = {std::nullopt};
        std::string datdir = ".";
        app::convert_file(sim.session, d, datdir, "/drop/plant.json");
        QCOMPARE(joined(calls), QStringLiteral("SET_DATDIR(.) | SELECT_BLOCK(3)"));
        QCOMPARE(sim.toolkit.calls.front().routine, std::string("TKOPEN"));
        QVERIFY(sim.toolkit.calls.front().args.at(1).find("/drop/plant.json") != std::string::npos);
    }

    void datdir_kept_between_conversions()
    {
        Log calls;
        ScriptedSimulation sim;
        ScriptedDialogs d(calls);
        d.datdir_found = "/opt/aspen/TOOLKIT   "; // trailing blanks are not part of the path
        d.selections = {std::nullopt, std::nullopt};
        std::string datdir = ".";
        app::convert_file(sim.session, d, datdir);
        d.datdir_found.clear();
        calls.clear();
        app::convert_file(sim.session, d, datdir);
        QCOMPARE(calls.at(0), std::string("SET_DATDIR(/opt/aspen/TOOLKIT   )"));
    }

    void the_data_file_folder_is_kept_for_the_next_session()
    {
        QSettings().clear();
        const auto with_data_files = [](const QTemporaryDir& dir) {
            for (const char* name : {"RCUNITS.DAT", "RCPROPNU.DAT"}) {
                QFile f(dir.filePath(QString::fromLatin1(name)));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        };
        QTemporaryDir kept, other, empty;
        with_data_files(kept);
        with_data_files(other);
        const std::string kept_dir = QDir::toNativeSeparators(kept.path()).toStdString();
        const std::string other_dir = other.path().toStdString();
        const std::string empty_dir = empty.path().toStdString();

        QCOMPARE(app::remembered_datdir(empty_dir), empty_dir); // nothing kept yet
        app::remember_datdir(kept_dir);
        app::remember_datdir(empty_dir); // no data files: not kept
        QCOMPARE(app::remembered_datdir(empty_dir), kept_dir);
        // A folder that holds the files comes first.
        QCOMPARE(app::remembered_datdir(other_dir), other_dir);
        // A kept folder that lost its files is not offered.
        QVERIFY(QFile::remove(kept.filePath(QStringLiteral("RCPROPNU.DAT"))));
        QCOMPARE(app::remembered_datdir(empty_dir), empty_dir);
    }

  private:
    QTemporaryDir tmp_;
};

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
