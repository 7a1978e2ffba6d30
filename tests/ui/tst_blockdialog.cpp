#include "dialogdriver.h"

#include "ui/blockdialog.h"
#include "ui/helpwindow.h"
#include "ui/style.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QtTest>

namespace {

using Names = std::vector<std::string>;

const Names kNames{"FEED    ", "B3      ", "COLUMN1 ", "SPLIT   "};
const Names kTypes{"MIXER       ", "RADFRAC     ", "RADFRAC     ", "FSPLIT      "};

QList<ui::HelpWindow*> help_windows()
{
    QList<ui::HelpWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<ui::HelpWindow*>(w); h && h->isVisible())
            out << h;
    return out;
}

} // namespace

class TestBlockDialog : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear(); // no dialog size kept from an earlier run
    }
    void cleanup();
    void opens_for_fifteen_rows_grows_and_keeps_its_size();
    void lengu_data();
    void lengu();
    void entries_data();
    void entries();
    void elements();
    void full_names_are_never_cut_data();
    void full_names_are_never_cut();
    void opens_at_the_entry_asked_for_data();
    void opens_at_the_entry_asked_for();
    void results_data();
    void results();
    void more_blocks_than_the_list_held();
    void empty_catalogue_cannot_be_confirmed();
    void help_opens_beside_the_dialog_data();
    void help_opens_beside_the_dialog();
};

void TestBlockDialog::cleanup()
{
    QSettings().clear();
    dialogs::cancel_pending();
    ui::close_help_windows();
    QApplication::processEvents();
}

void TestBlockDialog::lengu_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("padded") << QByteArray("B3      ") << 2;
    QTest::newRow("full") << QByteArray("ABCDEFGH") << 8;
    QTest::newRow("inner blank kept") << QByteArray("A B     ") << 3;
    QTest::newRow("leading blanks count") << QByteArray("  X  ") << 3;
    QTest::newRow("all blank") << QByteArray("        ") << 1;
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("trailing NULs") << QByteArray("AB\0\0 \0", 6) << 2;
    QTest::newRow("all NUL") << QByteArray("\0\0\0", 3) << 1;
}

void TestBlockDialog::lengu()
{
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    QCOMPARE(ui::trimmed_length(std::string_view(text.constData(), std::size_t(text.size()))),
             length);
}

void TestBlockDialog::entries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("entry");
    QTest::newRow("padded") << QStringLiteral("B3      ") << QStringLiteral("RADFRAC     ")
                            << QStringLiteral("B3 (RADFRAC)");
    QTest::newRow("full widths, 23 characters")
        << QStringLiteral("ABCDEFGH") << QStringLiteral("RADFRAC-LONG")
        << QStringLiteral("ABCDEFGH (RADFRAC-LONG)");
    QTest::newRow("blank name") << QStringLiteral("        ") << QStringLiteral("MIXER       ")
                                << QStringLiteral("  (MIXER)");
    QTest::newRow("blank type") << QStringLiteral("B1      ") << QStringLiteral("            ")
                                << QStringLiteral("B1 ( )");
}

void TestBlockDialog::entries()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, entry);
    ui::BlockDialog d(1, {name.toStdString()}, {type.toStdString()});
    QCOMPARE(d.list()->count(), 1);
    QCOMPARE(d.list()->item(0)->text(), entry);
}

void TestBlockDialog::full_names_are_never_cut_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("entry");
    QTest::newRow("short") << QStringLiteral("DC-03")
                           << QStringLiteral("DEMETHAN (DISTILLATIO) \"DC-03\"");
    QTest::newRow("long") << QStringLiteral("Methanol Column (1 atm), second train, revamp of 2026")
                          << QStringLiteral(
                                 "DEMETHAN (DISTILLATIO) \"Methanol Column (1 atm), second train, "
                                 "revamp of 2026\"");
    QTest::newRow("same as the name")
        << QStringLiteral("DEMETHAN") << QStringLiteral("DEMETHAN (DISTILLATIO)");
}

// Each entry shows the block's full name, and the list is as wide as its
// longest entry: nothing is elided.
void TestBlockDialog::full_names_are_never_cut()
{
    QFETCH(QString, full);
    QFETCH(QString, entry);
    ui::BlockDialog d(2, {"DEMETHAN", "V-1     "}, {"DISTILLATIO ", "VALVE       "}, nullptr,
                      {full.toStdString(), "Valve 1"});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.list()->item(0)->text(), entry);
    for (int i = 0; i < d.list()->count(); ++i) {
        const QRect shown = d.list()->visualItemRect(d.list()->item(i));
        const int needed = d.list()->fontMetrics().horizontalAdvance(d.list()->item(i)->text());
        QVERIFY2(shown.width() >= needed && d.list()->viewport()->width() >= needed,
                 qPrintable(d.list()->item(i)->text()));
    }
}

void TestBlockDialog::opens_at_the_entry_asked_for_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("selected");
    QTest::newRow("the second") << 2 << 2;
    QTest::newRow("the last") << 3 << 3;
    QTest::newRow("none: the first") << 0 << 1;
    QTest::newRow("past the end: the first") << 9 << 1;
}

void TestBlockDialog::opens_at_the_entry_asked_for()
{
    QFETCH(int, asked);
    QFETCH(int, selected);
    ui::BlockDialog d(int(kNames.size()), kNames, kTypes, nullptr, {}, asked);
    QCOMPARE(d.selection(), selected);
}

void TestBlockDialog::elements()
{
    ui::BlockDialog d(int(kNames.size()), kNames, kTypes);
    QCOMPARE(d.windowTitle(), QStringLiteral("Select Block"));
    QVERIFY(dialogs::has_dialog_font(d));
    QCOMPARE(dialogs::lines_of(d), (QStringList{QStringLiteral("Select column for export."),
                                                QString(), QString(), QString()}));
    auto* group = d.findChild<QGroupBox*>();
    QCOMPARE(group->title(), QStringLiteral("Available Blocks"));
    QVERIFY(group->alignment() & Qt::AlignLeft);
    QVERIFY(group->isAncestorOf(d.list()));
    QCOMPARE(d.list()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(dialogs::buttons_of(d), (QStringList{QStringLiteral("&OK"), QStringLiteral("&Cancel"),
                                                  QStringLiteral("&Help")}));
    QVERIFY(d.okButton()->isDefault());
    QVERIFY(!d.cancelButton()->isDefault() && !d.helpButton()->isDefault());
    QVERIFY(dialogs::same_width_of({d.okButton(), d.cancelButton(), d.helpButton()}, 6));
    auto* f1 = d.findChild<QShortcut*>(QStringLiteral("helpKey"));
    QVERIFY(f1 && f1->key() == QKeySequence(Qt::Key_F1));
    QCOMPARE(d.list()->currentRow(), 0);

    // Six entries high and at least 25 characters wide.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const int row = d.list()->sizeHintForRow(0);
    QCOMPARE(d.list()->viewport()->height() / row, 6);
    QVERIFY(d.list()->width() >= 25 * d.list()->fontMetrics().averageCharWidth());
    QVERIFY(dialogs::drawn_sunken(*group));
    const auto top = [](QWidget* w) { return w->geometry().top(); };
    QVERIFY(top(d.okButton()) == top(d.cancelButton()) && top(d.okButton()) == top(d.helpButton()));
    QVERIFY(d.okButton()->x() < d.cancelButton()->x() &&
            d.cancelButton()->x() < d.helpButton()->x());
    QVERIFY(top(group) > top(d.findChild<QLabel*>(QStringLiteral("line"))));
    QVERIFY(top(d.okButton()) > group->geometry().bottom());
}

void TestBlockDialog::results_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("pick");      // row to select first, -1 for none
    QTest::addColumn<bool>("accepted"); // closed by "OK"
    QTest::addColumn<int>("selection");
    QTest::newRow("OK untouched") << QStringLiteral("ok") << -1 << true << 1;
    QTest::newRow("third, OK") << QStringLiteral("ok") << 2 << true << 3;
    QTest::newRow("third, Enter") << QStringLiteral("enter") << 2 << true << 3;
    QTest::newRow("Alt+O") << QStringLiteral("alt-o") << 1 << true << 2;
    QTest::newRow("double click on the fourth") << QStringLiteral("double") << 3 << true << 4;
    QTest::newRow("Cancel") << QStringLiteral("cancel") << 2 << false << 3;
    QTest::newRow("Alt+C") << QStringLiteral("alt-c") << -1 << false << 1;
    QTest::newRow("close control") << QStringLiteral("close") << 1 << false << 2;
}

void TestBlockDialog::results()
{
    QFETCH(QString, how);
    QFETCH(int, pick);
    QFETCH(bool, accepted);
    QFETCH(int, selection);
    bool missed = false;
    dialogs::when_shown<ui::BlockDialog>(
        [&](ui::BlockDialog* d) {
            if (pick >= 0)
                d->list()->setCurrentRow(pick);
            if (how == QStringLiteral("ok")) {
                d->okButton()->click();
            } else if (how == QStringLiteral("enter")) {
                d->list()->setFocus();
                QTest::keyClick(d->list(), Qt::Key_Return);
            } else if (how.startsWith(QStringLiteral("alt-"))) {
                QVERIFY(QTest::qWaitForWindowActive(d));
                QTest::keyClick(d, how == QStringLiteral("alt-o") ? Qt::Key_O : Qt::Key_C,
                                Qt::AltModifier);
            } else if (how == QStringLiteral("double")) {
                QListWidget* list = d->list();
                const QPoint at = list->visualItemRect(list->item(pick)).center();
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            } else if (how == QStringLiteral("cancel")) {
                d->cancelButton()->click();
            } else {
                d->close();
            }
        },
        &missed);
    int chosen = -99;
    QCOMPARE(ui::choose_block(int(kNames.size()), kNames, kTypes, chosen), accepted);
    QVERIFY(!missed);
    QCOMPARE(chosen, selection);
}

// A flowsheet of 29 blocks: the list opens with room for 15 of them, grows
// with the dialog, which has no maximise button, and the next list opens at
// the size the last one was left at; it never shrinks below six entries.
void TestBlockDialog::opens_for_fifteen_rows_grows_and_keeps_its_size()
{
    Names names, types;
    for (int i = 1; i <= 29; ++i) {
        names.push_back(QStringLiteral("B%1").arg(i, -8).toStdString());
        types.push_back("RADFRAC     ");
    }
    QSize left_at;
    {
        ui::BlockDialog d(29, names, types);
        QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const int row = d.list()->sizeHintForRow(0);
        QCOMPARE(d.list()->viewport()->height() / row, 15);
        const QSize list = d.list()->size();
        d.resize(d.size() + QSize(120, 5 * row));
        QTRY_COMPARE(d.list()->size(), list + QSize(120, 5 * row));
        d.resize(d.minimumSize());
        QTRY_COMPARE(d.list()->viewport()->height() / row, 6);
        d.resize(d.size() + QSize(40, 12 * row));
        QApplication::processEvents();
        left_at = d.size();
        d.okButton()->click();
    }
    ui::BlockDialog again(int(kNames.size()), kNames, kTypes);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), left_at);
}

void TestBlockDialog::more_blocks_than_the_list_held()
{
    Names names, types;
    for (int i = 1; i <= 60; ++i) {
        names.push_back(QStringLiteral("B%1").arg(i, -8).toStdString());
        types.push_back("RADFRAC     ");
    }
    bool missed = false;
    dialogs::when_shown<ui::BlockDialog>(
        [](ui::BlockDialog* d) {
            d->list()->setCurrentRow(59);
            d->okButton()->click();
        },
        &missed);
    int chosen = 0;
    QVERIFY(ui::choose_block(60, names, types, chosen));
    QVERIFY(!missed);
    QCOMPARE(chosen, 60);
}

void TestBlockDialog::empty_catalogue_cannot_be_confirmed()
{
    bool ok_enabled = true;
    bool missed = false;
    dialogs::when_shown<ui::BlockDialog>(
        [&ok_enabled](ui::BlockDialog* d) {
            ok_enabled = d->okButton()->isEnabled();
            QTest::keyClick(d, Qt::Key_Return); // nothing to confirm
            d->QDialog::accept();               // nor by any other way
        },
        &missed);
    int chosen = 0;
    QVERIFY(!ui::choose_block(0, {}, {}, chosen));
    QVERIFY(!missed);
    QVERIFY(!ok_enabled);
}

void TestBlockDialog::help_opens_beside_the_dialog_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Help button") << false;
    QTest::newRow("F1") << true;
}

void TestBlockDialog::help_opens_beside_the_dialog()
{
    QFETCH(bool, byKey);
    QList<ui::HelpWindow*> while_open;
    bool dialog_stayed = false;
    bool missed = false;
    dialogs::when_shown<ui::BlockDialog>(
        [&](ui::BlockDialog* d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            for (int i = 0; i < 2; ++i) {
                if (byKey)
                    QTest::keyClick(d, Qt::Key_F1);
                else
                    d->helpButton()->click();
            }
            while_open = help_windows();
            dialog_stayed = d->isVisible();
            d->okButton()->click();
        },
        &missed);
    int chosen = 0;
    QVERIFY(ui::choose_block(int(kNames.size()), kNames, kTypes, chosen));
    QVERIFY(!missed);
    QVERIFY(dialog_stayed);
    QCOMPARE(while_open.size(), 2);
    for (ui::HelpWindow* h : while_open)
        QCOMPARE(h->topic(), QStringLiteral("COL_SELBLOCK"));
    QCOMPARE(help_windows(), while_open); // still open after the dialog closed
}

QTEST_MAIN(TestBlockDialog)
#include "tst_blockdialog.moc"
