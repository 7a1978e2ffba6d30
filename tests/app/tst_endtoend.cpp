// Whole conversions through the real dialogs, the data layer and the built-in
// toolkit, started from the main window as a user would.

#include "dialogdriver.h"
#include "documents.h"
#include "test_support.h"

#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "colfile/colfile.h"
#include "conversion/session.h"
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
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

namespace {

QString qpath(const std::filesystem::path& p)
{
    return QString::fromStdString(tsupport::utf8(p));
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
    void cleanup() { dialogs::cancel_pending(); }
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
}

void TestEndToEnd::cleanupTestCase()
{
    QDir::setCurrent(cwd_);
}

void TestEndToEnd::conversion_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("golden"); // empty: the conversion fails
    QTest::addColumn<QStringList>("message");
    QTest::addColumn<QStringList>("listed"); // the block list, when checked
    for (const tsupport::ConversionCase& c : tsupport::conversion_cases())
        QTest::newRow(c.name.c_str())
            << qpath(c.input) << QString::fromStdString(c.block) << qpath(c.expected)
            << QStringList{QStringLiteral("ZORVA file saved successfully"), QString(), QString()}
            << QStringList();
    QTest::newRow("crude tower with pump-arounds")
        << qpath(tsupport::examples() / "plant.json") << QStringLiteral("CDU") << QString()
        << QStringList{QStringLiteral("Column contains pump-arounds."), QString(),
                       QStringLiteral("Pump-arounds are not supported at present."), QString(),
                       QString()}
        << QStringList{QStringLiteral("MIX1 (MIXER)"),     QStringLiteral("FEEDHX (HEATX)"),
                       QStringLiteral("PREHEAT (HEATER)"), QStringLiteral("STAB (RADFRAC)"),
                       QStringLiteral("TRIM (HEATER)"),    QStringLiteral("CDU (PETROFRAC)")};
}

void TestEndToEnd::conversion()
{
    QFETCH(QString, document);
    QFETCH(QString, block);
    QFETCH(QString, golden);
    QFETCH(QStringList, message);
    QFETCH(QStringList, listed);

    toolkit::BuiltinToolkit toolkit;
    conversion::Session session(toolkit);
    std::string datdir = ".";
    app::MainWindow window(session, datdir);
    // In a corner, so that a dialog centred on the screen is not centred on
    // the window.
    window.move(0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint centre = window.frameGeometry().center();
    QVERIFY((centre - window.screen()->availableGeometry().center()).manhattanLength() > 20);
    QStringList off_centre;
    // Centred on the window, as far as the screen lets a dialog be.
    const auto check_centred = [&](QWidget* d) {
        const QRect screen = window.screen()->availableGeometry();
        QRect want(QPoint(0, 0), d->frameGeometry().size());
        want.moveCenter(centre);
        want.moveLeft(
            std::max(screen.left(), std::min(want.left(), screen.right() - want.width())));
        want.moveTop(std::max(screen.top(), std::min(want.top(), screen.bottom() - want.height())));
        const QPoint at = d->frameGeometry().center();
        if ((at - want.center()).manhattanLength() > 4)
            off_centre << QStringLiteral("%1 centred at %2,%3, not %4,%5")
                              .arg(QString::fromLatin1(d->metaObject()->className()))
                              .arg(at.x())
                              .arg(at.y())
                              .arg(want.center().x())
                              .arg(want.center().y());
    };

    const QString out = tmp_.filePath(QStringLiteral("out-%1")
                                          .arg(QString::fromLatin1(QTest::currentDataTag()))
                                          .remove(QLatin1Char(' ')));
    QFile::remove(out + QStringLiteral(".COL"));
    bool missed = false;
    QStringList entries, shown;

    dialogs::when_shown<ui::DatDirDialog>(
        [&](ui::DatDirDialog* d) {
            check_centred(d);
            d->field()->setText(QDir::toNativeSeparators(
                QString::fromStdString(tsupport::utf8(tsupport::toolkit_data()))));
            d->okButton()->click();
        },
        &missed);
    dialogs::when_shown<QFileDialog>(
        [&](QFileDialog* chooser) {
            QCOMPARE(chooser->windowTitle(), QStringLiteral("Select Aspen File"));
            dialogs::when_shown<ui::BlockDialog>(
                [&](ui::BlockDialog* d) {
                    check_centred(d);
                    for (int i = 0; i < d->list()->count(); ++i)
                        entries << d->list()->item(i)->text();
                    dialogs::when_shown<QFileDialog>(
                        [&](QFileDialog* save) {
                            QCOMPARE(save->windowTitle(), QStringLiteral("Select File to Save "));
                            const auto done = [&](QDialog* box) {
                                check_centred(box);
                                shown = dialogs::lines_of(*box);
                                box->accept();
                            };
                            if (golden.isEmpty())
                                dialogs::when_shown<ui::ErrorBox>(done, &missed);
                            else
                                dialogs::when_shown<ui::MessageBox>(done, &missed);
                            choose_file(save, out); // no extension: ".COL" is added
                        },
                        &missed);
                    d->list()->setCurrentRow(static_cast<int>(entries.indexOf(QRegularExpression(
                        QRegularExpression::escape(block) + QStringLiteral(" \\(.*\\)")))));
                    d->okButton()->click();
                },
                &missed);
            chooser->selectNameFilter(QStringLiteral("Summary documents (*.json *.JSON)"));
            choose_file(chooser, document);
        },
        &missed);

    window.convertAction()->trigger();
    QVERIFY(!missed);
    QVERIFY(window.isVisible());
    // Every dialog of the conversion opens over the window.
    QVERIFY2(off_centre.isEmpty(), qPrintable(off_centre.join(QStringLiteral("; "))));
    QCOMPARE(QString::fromStdString(datdir), QDir::toNativeSeparators(QString::fromStdString(
                                                 tsupport::utf8(tsupport::toolkit_data()))));
    if (!listed.isEmpty())
        QCOMPARE(entries, listed);
    // A success names the file written below its line.
    if (!golden.isEmpty())
        message.insert(1, QDir::toNativeSeparators(out + QStringLiteral(".COL")));
    QCOMPARE(shown, message);
    if (golden.isEmpty()) {
        QVERIFY(!QFile::exists(out + QStringLiteral(".COL")));
    } else {
        const std::string written =
            tsupport::read_file(tsupport::from_utf8((out + QStringLiteral(".COL")).toStdString()));
        QVERIFY(!written.empty());
        QVERIFY(written == tsupport::read_file(tsupport::from_utf8(golden.toStdString())));
    }
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
