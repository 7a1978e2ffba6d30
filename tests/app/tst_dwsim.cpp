// A DWSIM flowsheet through the conversion driver and the real data layer:
// the block list shows the full names, and the success message says when
// enthalpies and entropies were estimated.

#include "scripted.h"
#include "test_support.h"

#include "app/conversiondata.h"
#include "app/convert.h"
#include "colfile/colfile.h"
#include "dwsim/toolkit.h"
#include "simdata/simdata.h"
#include "toolkit/routing.h"

#include <QStandardPaths>
#include <QtTest>

#include <filesystem>

using dialogs::Log;
using dialogs::ScriptedUi;

class TestDwsim : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void converts_data();
    void converts();
};

void TestDwsim::converts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("full_names");
    QTest::addColumn<QString>("message");
    QTest::newRow("native column: estimated")
        << QStringLiteral("column-v8.dwxmz")
        << QStringLiteral("full names(,Coluna de Destila\u00e7\u00e3o)")
        << QStringLiteral("MSG_BOX(2,ZORVA file saved successfully,'Enthalpies and entropies "
                          "were estimated (ideal model)',' ')");
    QTest::newRow("ChemSep column: nothing estimated")
        << QStringLiteral("chemsep-v8.dwxmz") << QStringLiteral("full names(,DC-03)")
        << QStringLiteral("MSG_BOX(1,ZORVA file saved successfully,' ',' ')");
}

void TestDwsim::converts()
{
    QFETCH(QString, file);
    QFETCH(QString, full_names);
    QFETCH(QString, message);
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / "tessaline-tst-dwsim.COL";
    toolkit::RoutingToolkit tk(toolkit::RoutingToolkit::Mode::Builtin);
    tk.add_reader(std::make_unique<dwsim::FlowsheetToolkit>());
    simdata::SimData data(tk, colfile::save_file);
    app::SimDataConversion conversion(data);
    Log calls;
    ScriptedUi ui(calls);
    ui.sumpath = tsupport::utf8(tsupport::test_data() / "dwsim" / file.toStdString());
    ui.colpath = out.string();
    std::string datdir = TOOLKIT_DATA;
    app::CONVERT_FILE(ui, conversion, datdir);
    std::filesystem::remove(out);
    const auto has = [&](const QString& entry) {
        return std::find(calls.begin(), calls.end(), entry.toStdString()) != calls.end();
    };
    QStringList all;
    for (const std::string& s : calls)
        all << QString::fromStdString(s);
    QVERIFY2(has(full_names), qPrintable(all.join(QStringLiteral(" | "))));
    QVERIFY2(has(message), qPrintable(all.join(QStringLiteral(" | "))));
}

QTEST_MAIN(TestDwsim)
#include "tst_dwsim.moc"
