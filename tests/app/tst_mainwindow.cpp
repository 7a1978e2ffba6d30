#include "dialogdriver.h"
#include "scripted.h"

#include "app/mainwindow.h"
#include "ui/aboutbox.h"
#include "ui/helpwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using testing::Log;

namespace {

QList<ui::HelpWindow*> help_windows()
{
    QList<ui::HelpWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<ui::HelpWindow*>(w); h && h->isVisible())
            out << h;
    return out;
}

QStringList entries(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|")
                                 : a->text() + QLatin1Char('=') + a->shortcut().toString());
    return out;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup();
    void elements();
    void convert_entries_data();
    void convert_entries();
    void help_entries_data();
    void help_entries();
    void about_returns_to_the_window();
    void exit_closes_window_and_help();
};

void TestMainWindow::cleanup()
{
    testing::cancel_pending();
    ui::close_help_windows();
    QApplication::processEvents();
}

void TestMainWindow::elements()
{
    Log log;
    testing::ScriptedData data(log);
    std::string datdir = ".";
    app::MainWindow w(data, datdir);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvask - Tessaline"));
    QCOMPARE(w.size(), QSize(400, 260));
    QVERIFY(!w.windowIcon().isNull());

    const QList<QAction*> menus = w.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(entries(menus[0]->menu()),
             (QStringList{QStringLiteral("&Convert=Ctrl+O"), QStringLiteral("|"),
                          QStringLiteral("E&xit=Alt+F4")}));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Help"));
    QCOMPARE(entries(menus[1]->menu()),
             (QStringList{QStringLiteral("&Contents=F1"), QStringLiteral("|"),
                          QStringLiteral("&About=")}));

    auto* bar = w.findChild<QToolBar*>();
    QVERIFY(bar && !bar->isMovable());
    QVERIFY(bar->isAncestorOf(w.convertButton()) && bar->isAncestorOf(w.helpButton()));
    QVERIFY(w.convertButton()->autoRaise() && w.helpButton()->autoRaise());
    QCOMPARE(w.convertButton()->iconSize(), QSize(28, 26));
    QCOMPARE(w.helpButton()->iconSize(), QSize(24, 22));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.convertButton()->x() < w.helpButton()->x());
    QVERIFY(w.convertButton()->isEnabled() && w.helpButton()->isEnabled());
}

void TestMainWindow::convert_entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("outcome");
    for (const char* entry : {"File > Convert", "Ctrl+O", "convert button"})
        for (const char* outcome : {"success", "failure", "cancel"})
            QTest::addRow("%s, %s", entry, outcome)
                << QString::fromLatin1(entry) << QString::fromLatin1(outcome);
}

void TestMainWindow::convert_entries()
{
    QFETCH(QString, entry);
    QFETCH(QString, outcome);
    Log log;
    testing::ScriptedUi ui(log);
    testing::ScriptedData data(log);
    if (outcome == QStringLiteral("failure"))
        data.data_error = 30152;
    if (outcome == QStringLiteral("cancel"))
        ui.col_status = -1;
    std::string datdir = ".";
    app::MainWindow w(data, datdir, &ui);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    if (entry == QStringLiteral("File > Convert"))
        w.convertAction()->trigger();
    else if (entry == QStringLiteral("Ctrl+O"))
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    else
        QTest::mouseClick(w.convertButton(), Qt::LeftButton);

    const std::string last = outcome == QStringLiteral("success")   ? "MSG_BOX"
                             : outcome == QStringLiteral("failure") ? "REPERRX(30152)"
                                                                    : "GET_COLPATH";
    QCOMPARE(log.size() >= 2, true);
    QCOMPARE(log.front(), std::string("SET_DATDIR(.)"));
    QVERIFY(log[log.size() - 2].starts_with(last));
    QCOMPARE(log.back(), std::string("tkclose"));
    QVERIFY(w.isVisible());
}

void TestMainWindow::help_entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("F1") << QStringLiteral("F1");
    QTest::newRow("Help > Contents") << QStringLiteral("menu");
    QTest::newRow("help button") << QStringLiteral("button");
}

void TestMainWindow::help_entries()
{
    QFETCH(QString, entry);
    Log log;
    testing::ScriptedData data(log);
    std::string datdir = ".";
    app::MainWindow w(data, datdir);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (int i = 0; i < 2; ++i) {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (entry == QStringLiteral("F1"))
            QTest::keyClick(&w, Qt::Key_F1);
        else if (entry == QStringLiteral("menu"))
            w.contentsAction()->trigger();
        else
            QTest::mouseClick(w.helpButton(), Qt::LeftButton);
    }
    const auto windows = help_windows();
    QCOMPARE(windows.size(), 2);
    for (ui::HelpWindow* h : windows)
        QCOMPARE(h->topic(), QStringLiteral("CONTENTS"));
    QVERIFY(w.isVisible());
}

void TestMainWindow::about_returns_to_the_window()
{
    Log log;
    testing::ScriptedData data(log);
    std::string datdir = ".";
    app::MainWindow w(data, datdir);
    w.show();
    bool missed = false;
    testing::when_shown<ui::AboutBox>([](ui::AboutBox* box) { box->close(); }, &missed);
    w.aboutAction()->trigger();
    QVERIFY(!missed);
    QVERIFY(w.isVisible());
}

void TestMainWindow::exit_closes_window_and_help()
{
    Log log;
    testing::ScriptedData data(log);
    std::string datdir = ".";
    app::MainWindow w(data, datdir);
    w.show();
    w.contentsAction()->trigger();
    QCOMPARE(help_windows().size(), 1);
    w.exitAction()->trigger();
    QVERIFY(!w.isVisible());
    QTRY_COMPARE(help_windows().size(), 0);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
