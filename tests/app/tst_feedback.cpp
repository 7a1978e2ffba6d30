// What the desktop program adds around a conversion: a simulation file given
// beforehand, a block that is not a column refused at once, and the outcome
// for the status line. Whole conversions through the driver, logged.

#include "scripted.h"

#include "app/convert.h"
#include "app/datafolder.h"
#include "app/feedback.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using dialogs::joined;
using dialogs::Log;
using dialogs::ScriptedData;
using dialogs::ScriptedUi;

class TestFeedback : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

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

    void blocks_that_are_not_columns_are_refused_at_once_data()
    {
        QTest::addColumn<QStringList>("columns"); // names the check calls columns
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("log");
        const QString head = QStringLiteral(
            "SET_DATDIR(.) | GET_SUMPATH | getblocks(/sims/run 1.bkp,.) | SELECT_BLOCK(3,3)");
        QTest::newRow("a column goes straight on")
            << QStringList{QStringLiteral("B3")} << 2
            << head + QStringLiteral(" | GET_COLPATH | getdata(B3,/out/column) | "
                                     "MSG_BOX(1,ZORVA file saved successfully,' ',' ') | tkclose");
        // The scripted dialog answers the same block every time: the user who
        // keeps choosing a mixer is told again and again, never sent on.
        QTest::newRow("a mixer is refused and the list shown again")
            << QStringList{QStringLiteral("B3")} << 1
            << head + QStringLiteral(" | MSG_BOX(2,Block FEED (MIXER) is not a column.,'Please "
                                     "choose a column block to export.',' ') | SELECT_BLOCK(3,3)");
    }

    void blocks_that_are_not_columns_are_refused_at_once()
    {
        QFETCH(QStringList, columns);
        QFETCH(int, selection);
        QFETCH(QString, log);
        Log l;
        ScriptedUi dialogs(l);
        ScriptedData data(l);
        dialogs.selection = selection;
        app::FeedbackUi ui(dialogs, [&](const std::string& name) {
            // After two refusals the user gives up.
            if (joined(l).contains(QStringLiteral("is not a column")))
                dialogs.select_status = -1;
            return columns.contains(QString::fromStdString(name));
        });
        std::string datdir = ".";
        app::CONVERT_FILE(ui, data, datdir);
        QVERIFY2(joined(l).startsWith(log), qPrintable(joined(l)));
    }

    // The list opens at the first column, whatever stands before it, and
    // carries the blocks' full names to the dialog.
    void the_list_opens_at_the_first_column_with_full_names_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("offered");
        QTest::newRow("a mixer first")
            << QStringList{QStringLiteral("B3"), QStringLiteral("COLUMN1")} << 2;
        QTest::newRow("the last block") << QStringList{QStringLiteral("COLUMN1")} << 3;
        QTest::newRow("no column at all") << QStringList{} << 1;
    }

    void the_list_opens_at_the_first_column_with_full_names()
    {
        QFETCH(QStringList, columns);
        QFETCH(int, offered);
        Log l;
        ScriptedUi dialogs(l);
        ScriptedData data(l);
        data.full_names = {"Feed mixer", "", "Methanol Column (1 atm)"};
        dialogs.select_status = -1;
        app::FeedbackUi ui(dialogs, [&](const std::string& name) {
            return columns.contains(QString::fromStdString(name));
        });
        std::string datdir = ".";
        app::CONVERT_FILE(ui, data, datdir);
        QCOMPARE(dialogs.offered, offered);
        QVERIFY2(
            joined(l).contains(QStringLiteral("full names(,Feed mixer,,Methanol Column (1 atm))")),
            qPrintable(joined(l)));
    }

    void a_given_simulation_file_is_read_without_asking()
    {
        Log l;
        ScriptedUi dialogs(l);
        ScriptedData data(l);
        app::FeedbackUi ui(dialogs);
        ui.preset_simulation("/drop/plant.json");
        std::string datdir = ".";
        app::CONVERT_FILE(ui, data, datdir);
        QCOMPARE(
            joined(l).section(QStringLiteral(" | "), 0, 2),
            QStringLiteral("SET_DATDIR(.) | getblocks(/drop/plant.json,.) | SELECT_BLOCK(3,3)"));
        QCOMPARE(QString::fromStdString(ui.simulation()), QStringLiteral("/drop/plant.json"));
        // Only once: the next conversion asks again.
        l.clear();
        app::CONVERT_FILE(ui, data, datdir);
        QCOMPARE(joined(l).section(QStringLiteral(" | "), 0, 1),
                 QStringLiteral("SET_DATDIR(.) | GET_SUMPATH"));
    }

    void the_outcome_names_the_file_written_or_the_message()
    {
        Log l;
        ScriptedUi dialogs(l);
        ScriptedData data(l);
        app::FeedbackUi ui(dialogs);
        std::string datdir = ".";
        QCOMPARE(ui.outcome().kind, app::Outcome::None);

        app::CONVERT_FILE(ui, data, datdir);
        QCOMPARE(ui.outcome().kind, app::Outcome::Saved);
        QCOMPARE(QString::fromStdString(ui.outcome().path), QStringLiteral("/out/column.COL"));

        QVERIFY(ui.outcome().warnings.empty());

        // The warnings of the success message stay with the outcome after OK.
        dialogs.colpath = "/out/run.2/col.txt";
        data.file_warnings = {{"", "component HYDROG_1 stands for \"Hydrogen sulfide\"", false},
                              {"", "stage enthalpies estimated", true}};
        app::CONVERT_FILE(ui, data, datdir);
        QCOMPARE(QString::fromStdString(ui.outcome().path), QStringLiteral("/out/run.2/col.txt"));
        QCOMPARE(ui.outcome().warnings, dialogs.saved_warnings);
        QCOMPARE(ui.outcome().warnings,
                 (std::vector<std::string>{"component HYDROG_1 stands for \"Hydrogen sulfide\"",
                                           "stage enthalpies estimated"}));

        // A failure keeps its number and the reason shown below its message.
        data.data_error = 30115;
        data.failure_reason = "cannot write /out/run.2/col.txt: Permission denied";
        app::FeedbackUi told(dialogs, {}, [&data] { return data.reason(); });
        app::CONVERT_FILE(told, data, datdir);
        QCOMPARE(told.outcome().kind, app::Outcome::Failed);
        QCOMPARE(told.outcome().number, 30115);
        QCOMPARE(told.outcome().reason, data.failure_reason);
        QVERIFY(told.outcome().warnings.empty());

        data.data_error = 30152;
        data.failure_reason.clear();
        app::CONVERT_FILE(ui, data, datdir);
        QCOMPARE(ui.outcome().kind, app::Outcome::Failed);
        QCOMPARE(ui.outcome().number, 30152);

        // A cancelled conversion leaves the last outcome standing.
        dialogs.sum_status = -1;
        app::CONVERT_FILE(ui, data, datdir);
        QCOMPARE(ui.outcome().number, 30152);
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
