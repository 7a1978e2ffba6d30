#include "dialogdriver.h"

#include "simdata/messages.h"
#include "ui/helpwindow.h"
#include "ui/style.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QtTest>

namespace {

QList<ui::HelpWindow*> open_help_windows()
{
    QList<ui::HelpWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<ui::HelpWindow*>(w); h && h->isVisible())
            out << h;
    return out;
}

QString topic_text(const QString& topic)
{
    QFile f(ui::help_topic_url(topic).mid(3));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup();
    void topics_data();
    void topics();
    void window();
    void opens_centred_over_its_window_and_on_the_screen_data();
    void opens_centred_over_its_window_and_on_the_screen();
    void each_call_opens_a_new_window();
    void exit_closes_only_its_window();
    void back_and_history();
    void every_message_number_is_explained();
};

void TestHelpWindow::cleanup()
{
    ui::close_help_windows();
    QApplication::processEvents();
}

void TestHelpWindow::topics_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("shown");
    QTest::newRow("contents") << QStringLiteral("CONTENTS") << QStringLiteral("CONTENTS");
    QTest::newRow("block selection, blank-padded")
        << QStringLiteral("COL_SELBLOCK   ") << QStringLiteral("COL_SELBLOCK");
    QTest::newRow("unknown topic shows the contents")
        << QStringLiteral("NO_SUCH_TOPIC") << QStringLiteral("CONTENTS");
}

void TestHelpWindow::topics()
{
    QFETCH(QString, topic);
    QFETCH(QString, shown);
    ui::HelpWindow* w = ui::open_help_window(topic.toStdString());
    QCOMPARE(w->topic(), shown);
    QVERIFY(!w->browser()->toPlainText().trimmed().isEmpty());
}

void TestHelpWindow::window()
{
    ui::HelpWindow* w = ui::open_help_window("CONTENTS");
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("Help"));
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(dialogs::has_dialog_font(*w));
    QStringList menu;
    for (QAction* a : w->menuBar()->actions())
        menu << a->text();
    QCOMPARE(menu, (QStringList{QStringLiteral("&Exit"), QStringLiteral("&Back"),
                                QStringLiteral("&History")}));
    QCOMPARE(w->browser()->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));

    // Lines of 80 characters, 30 of them, when it opens (the screen has room),
    // and it follows the window.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QSize area = w->browser()->viewport()->size();
    const int chars = area.width() / w->browser()->fontMetrics().averageCharWidth();
    const int lines = area.height() / w->browser()->fontMetrics().lineSpacing();
    QVERIFY2(chars >= 80 && chars <= 83, qPrintable(QString::number(chars)));
    QVERIFY2(lines >= 30 && lines <= 31, qPrintable(QString::number(lines)));
    w->resize(w->size() + QSize(100, 80));
    QTRY_COMPARE(w->browser()->viewport()->size(), area + QSize(100, 80));
}

void TestHelpWindow::opens_centred_over_its_window_and_on_the_screen_data()
{
    QTest::addColumn<QString>("where"); // of the window it opens over
    QTest::newRow("middle") << QStringLiteral("middle");
    QTest::newRow("top left corner") << QStringLiteral("top left");
    QTest::newRow("bottom right corner") << QStringLiteral("bottom right");
}

// Over the window it was opened from, centred where the screen allows, and
// never beyond the screen's edges.
void TestHelpWindow::opens_centred_over_its_window_and_on_the_screen()
{
    QFETCH(QString, where);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget over;
    over.resize(300, 200);
    QRect place(QPoint(0, 0), over.size());
    if (where == QStringLiteral("middle"))
        place.moveCenter(screen.center());
    else if (where == QStringLiteral("top left"))
        place.moveTopLeft(screen.topLeft());
    else
        place.moveBottomRight(screen.bottomRight());
    over.move(place.topLeft());
    over.show();
    QVERIFY(QTest::qWaitForWindowExposed(&over));
    ui::HelpWindow* w = ui::open_help_window("CONTENTS", &over);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY2(screen.contains(w->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(w->frameGeometry().x())
                            .arg(w->frameGeometry().y())
                            .arg(w->frameGeometry().width())
                            .arg(w->frameGeometry().height())));
    if (where == QStringLiteral("middle")) {
        const QPoint off = w->frameGeometry().center() - over.frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }
}

void TestHelpWindow::each_call_opens_a_new_window()
{
    ui::open_help_contents();
    ui::open_help_contents();
    const auto windows = open_help_windows();
    QCOMPARE(windows.size(), 2);
    QVERIFY(windows[0] != windows[1]);
    for (ui::HelpWindow* w : windows)
        QCOMPARE(w->topic(), QStringLiteral("CONTENTS"));
}

void TestHelpWindow::exit_closes_only_its_window()
{
    ui::HelpWindow* first = ui::open_help_window("CONTENTS");
    ui::HelpWindow* second = ui::open_help_window("COL_SELBLOCK");
    QPointer<ui::HelpWindow> gone(first);
    first->exitAction()->trigger();
    QTRY_VERIFY(gone.isNull()); // closed and deleted
    QCOMPARE(open_help_windows(), QList<ui::HelpWindow*>{second});
}

void TestHelpWindow::back_and_history()
{
    ui::HelpWindow* w = ui::open_help_window("CONTENTS");
    // Following a link: its address is taken relative to the page shown.
    const auto follow = [w](const char* href) {
        w->browser()->setSource(w->browser()->source().resolved(QUrl(QString::fromLatin1(href))));
    };
    follow("COL_SELBLOCK.html");
    QCOMPARE(w->topic(), QStringLiteral("COL_SELBLOCK"));
    follow("MESSAGES.html#e30152");
    w->backAction()->trigger();
    QCOMPARE(w->topic(), QStringLiteral("COL_SELBLOCK"));

    QCOMPARE(w->history(), (QStringList{QStringLiteral("CONTENTS"), QStringLiteral("COL_SELBLOCK"),
                                        QStringLiteral("MESSAGES")}));
    const QList<QAction*> entries = w->historyMenu()->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0]->text(), QStringLiteral("Contents"));
    entries[0]->trigger();
    QCOMPARE(w->topic(), QStringLiteral("CONTENTS"));
}

void TestHelpWindow::every_message_number_is_explained()
{
    const QString messages = topic_text(QStringLiteral("MESSAGES"));
    QVERIFY(!messages.isEmpty());
    for (const std::int32_t n : simdata::catalogue_numbers()) {
        const QString first = QString::fromStdString(simdata::message_for(n).lines.front());
        QVERIFY2(messages.contains(QStringLiteral("name=\"e%1\"").arg(n)), qPrintable(first));
        QVERIFY2(messages.contains(first), qPrintable(first));
    }
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
