#include "scripted.h"

#include "app/convert.h"

#include <QStandardPaths>
#include <QtTest>

using dialogs::joined;
using dialogs::Log;
using dialogs::ScriptedData;
using dialogs::ScriptedUi;

class TestConvert : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void branches_data();
    void branches();
    void chosen_block_goes_to_getdata_data();
    void chosen_block_goes_to_getdata();
    void empty_catalogue_exports_nothing();
    void datdir_kept_between_conversions();
};

void TestConvert::branches_data()
{
    QTest::addColumn<int>("datdirStatus");
    QTest::addColumn<int>("sumStatus");
    QTest::addColumn<int>("blocksError");
    QTest::addColumn<int>("selectStatus");
    QTest::addColumn<int>("colStatus");
    QTest::addColumn<int>("dataError");
    QTest::addColumn<QString>("log");

    const QString start = QStringLiteral("SET_DATDIR(.) | GET_SUMPATH");
    const QString opened = start + QStringLiteral(" | getblocks(/sims/run 1.bkp,.)");
    const QString chosen = opened + QStringLiteral(" | SELECT_BLOCK(3,3) | GET_COLPATH");
    const QString extracted = chosen + QStringLiteral(" | getdata(FEED,/out/column)");

    QTest::newRow("cancel: data directory")
        << -1 << 0 << 0 << 0 << 0 << 0 << QStringLiteral("SET_DATDIR(.)");
    QTest::newRow("cancel: simulation file") << 0 << -1 << 0 << 0 << 0 << 0 << start;
    for (const int e : {30111, 30112, 30113})
        QTest::addRow("getblocks fails %d", e)
            << 0 << 0 << e << 0 << 0 << 0
            << opened + QStringLiteral(" | REPERRX(%1) | tkclose").arg(e);
    QTest::newRow("cancel: block")
        << 0 << 0 << 0 << -1 << 0 << 0 << opened + QStringLiteral(" | SELECT_BLOCK(3,3) | tkclose");
    QTest::newRow("cancel: output file")
        << 0 << 0 << 0 << 0 << -1 << 0 << chosen + QStringLiteral(" | tkclose");
    for (const int e : {30115, 30121, 30136, 30145, 30153})
        QTest::addRow("getdata fails %d", e)
            << 0 << 0 << 0 << 0 << 0 << e
            << extracted + QStringLiteral(" | REPERRX(%1) | tkclose").arg(e);
    QTest::newRow("success")
        << 0 << 0 << 0 << 0 << 0 << 0
        << extracted +
               QStringLiteral(" | MSG_BOX(1,ZORVA file saved successfully,' ',' ') | tkclose");
}

void TestConvert::branches()
{
    QFETCH(int, datdirStatus);
    QFETCH(int, sumStatus);
    QFETCH(int, blocksError);
    QFETCH(int, selectStatus);
    QFETCH(int, colStatus);
    QFETCH(int, dataError);
    QFETCH(QString, log);

    Log calls;
    ScriptedUi ui(calls);
    ScriptedData data(calls);
    ui.datdir_status = datdirStatus;
    ui.sum_status = sumStatus;
    data.blocks_error = blocksError;
    ui.select_status = selectStatus;
    ui.col_status = colStatus;
    data.data_error = dataError;
    std::string datdir = ".";
    app::CONVERT_FILE(ui, data, datdir);
    QCOMPARE(joined(calls), log);
}

void TestConvert::chosen_block_goes_to_getdata_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("block");
    QTest::newRow("first") << 1 << QStringLiteral("FEED");
    QTest::newRow("third, trailing blanks removed") << 3 << QStringLiteral("COLUMN1");
    QTest::newRow("eight characters") << 2 << QStringLiteral("ABCDEFGH");
}

void TestConvert::chosen_block_goes_to_getdata()
{
    QFETCH(int, selection);
    QFETCH(QString, block);
    Log calls;
    ScriptedUi ui(calls);
    ScriptedData data(calls);
    data.names[1] = "ABCDEFGH";
    ui.selection = selection;
    std::string datdir = ".";
    app::CONVERT_FILE(ui, data, datdir);
    const std::string expected = "getdata(" + block.toStdString() + ",/out/column)";
    QVERIFY2(std::find(calls.begin(), calls.end(), expected) != calls.end(),
             qPrintable(joined(calls)));
}

void TestConvert::empty_catalogue_exports_nothing()
{
    // Even if a dialog confirmed position 1 of an empty list, there is nothing
    // to extract: the file is closed without a message.
    Log calls;
    ScriptedUi ui(calls);
    ScriptedData data(calls);
    data.names.clear();
    data.types.clear();
    std::string datdir = ".";
    app::CONVERT_FILE(ui, data, datdir);
    QCOMPARE(joined(calls), QStringLiteral("SET_DATDIR(.) | GET_SUMPATH | getblocks(/sims/run "
                                           "1.bkp,.) | SELECT_BLOCK(0,0) | tkclose"));
}

void TestConvert::datdir_kept_between_conversions()
{
    Log calls;
    ScriptedUi ui(calls);
    ScriptedData data(calls);
    ui.datdir_found = "/opt/aspen/TOOLKIT   "; // trailing blanks are not part of the path
    std::string datdir = ".";
    app::CONVERT_FILE(ui, data, datdir);
    ui.datdir_found.clear();
    calls.clear();
    app::CONVERT_FILE(ui, data, datdir);
    QCOMPARE(calls.at(0), std::string("SET_DATDIR(/opt/aspen/TOOLKIT   )"));
    QCOMPARE(calls.at(2), std::string("getblocks(/sims/run 1.bkp,/opt/aspen/TOOLKIT)"));
}

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
