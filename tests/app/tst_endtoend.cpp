// Whole conversions through the real dialogs, the data layer and the built-in
// toolkit, started from the main window as a user would.

#include "dialogdriver.h"

#include "app/conversiondata.h"
#include "app/mainwindow.h"
#include "colfile/colfile.h"
#include "simdata/simdata.h"
#include "toolkit/builtin.h"
#include "ui/blockdialog.h"
#include "ui/datdirdialog.h"
#include "ui/errorbox.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kDocument = QStringLiteral(EXAMPLES "/plant.json");

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void choose_file(QFileDialog* chooser, const QString& path)
{
    chooser->selectFile(path);
    static_cast<QDialog*>(chooser)->accept();
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { testing::cancel_pending(); }
    void conversion_data();
    void conversion();

  private:
    QTemporaryDir tmp_;
    QString cwd_;
};

void TestEndToEnd::initTestCase()
{
    // No test writes the real settings of the person running it.
    QStandardPaths::setTestModeEnabled(true);
    // A start folder without data files and no simulator installed: the first
    // conversion has to ask where the data files are.
    cwd_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp_.path()));
    qunsetenv("ASPTOP");
    QVERIFY(QFile::exists(kDocument));
}

void TestEndToEnd::cleanupTestCase()
{
    QDir::setCurrent(cwd_);
}

void TestEndToEnd::conversion_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("golden"); // empty: the conversion fails
    QTest::addColumn<QStringList>("message");
    QTest::newRow("stabiliser column")
        << QStringLiteral("STAB (RADFRAC)") << QStringLiteral(TEST_DATA "/golden/plant-STAB.COL")
        << QStringList{QStringLiteral("ZORVA file saved successfully"), QString(), QString()};
    QTest::newRow("crude tower with pump-arounds")
        << QStringLiteral("CDU (PETROFRAC)") << QString()
        << QStringList{QStringLiteral("Column contains pump-arounds."), QString(),
                       QStringLiteral("Pump-arounds are not supported at present."), QString(),
                       QString()};
}

void TestEndToEnd::conversion()
{
    QFETCH(QString, block);
    QFETCH(QString, golden);
    QFETCH(QStringList, message);

    toolkit::BuiltinToolkit toolkit;
    simdata::SimData data(toolkit, colfile::save_file);
    app::SimDataConversion conversion(data);
    std::string datdir = ".";
    app::MainWindow window(conversion, datdir);
    window.show();

    const QString out = tmp_.filePath(QStringLiteral("out-%1")
                                          .arg(QString::fromLatin1(QTest::currentDataTag()))
                                          .remove(QLatin1Char(' ')));
    QFile::remove(out + QStringLiteral(".COL"));
    bool missed = false;
    QStringList entries, shown;

    testing::when_shown<ui::DatDirDialog>(
        [&](ui::DatDirDialog* d) {
            d->field()->setText(QDir::toNativeSeparators(QStringLiteral(TOOLKIT_DATA)));
            d->okButton()->click();
        },
        &missed);
    testing::when_shown<QFileDialog>(
        [&](QFileDialog* chooser) {
            QCOMPARE(chooser->windowTitle(), QStringLiteral("Select Aspen File"));
            testing::when_shown<ui::BlockDialog>(
                [&](ui::BlockDialog* d) {
                    for (int i = 0; i < d->list()->count(); ++i)
                        entries << d->list()->item(i)->text();
                    testing::when_shown<QFileDialog>(
                        [&](QFileDialog* save) {
                            QCOMPARE(save->windowTitle(), QStringLiteral("Select File to Save "));
                            const auto done = [&](QDialog* box) {
                                shown = testing::lines_of(*box);
                                box->accept();
                            };
                            if (golden.isEmpty())
                                testing::when_shown<ui::ErrorBox>(done, &missed);
                            else
                                testing::when_shown<ui::MessageBox>(done, &missed);
                            choose_file(save, out); // no extension: ".COL" is added
                        },
                        &missed);
                    d->list()->setCurrentRow(static_cast<int>(entries.indexOf(block)));
                    d->okButton()->click();
                },
                &missed);
            chooser->selectNameFilter(QStringLiteral("Summary documents (*.json *.JSON)"));
            choose_file(chooser, kDocument);
        },
        &missed);

    window.convertAction()->trigger();
    QVERIFY(!missed);
    QVERIFY(window.isVisible());
    QCOMPARE(QString::fromStdString(datdir),
             QDir::toNativeSeparators(QStringLiteral(TOOLKIT_DATA)));
    QCOMPARE(entries,
             (QStringList{QStringLiteral("MIX1 (MIXER)"), QStringLiteral("FEEDHX (HEATX)"),
                          QStringLiteral("PREHEAT (HEATER)"), QStringLiteral("STAB (RADFRAC)"),
                          QStringLiteral("TRIM (HEATER)"), QStringLiteral("CDU (PETROFRAC)")}));
    QCOMPARE(shown, message);
    if (golden.isEmpty()) {
        QVERIFY(!QFile::exists(out + QStringLiteral(".COL")));
    } else {
        const QByteArray written = read(out + QStringLiteral(".COL"));
        QVERIFY(!written.isEmpty());
        QVERIFY(written == read(golden));
    }
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
