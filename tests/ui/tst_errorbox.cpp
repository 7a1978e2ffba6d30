#include "dialogdriver.h"

#include "simdata/messages.h"
#include "ui/errorbox.h"
#include "ui/style.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using dialogs::lines_of;

namespace {

const QString kReport = QStringLiteral("Please report to the software team at Kelvask.");
const QString kPresent =
    QStringLiteral("Make sure this data is present in the Aspen summary file.");

// The icon's row span, and whether every line after the span starts at the left
// edge below the icon rather than beside it.
std::pair<int, bool> icon_layout(const QWidget& box)
{
    auto* grid = box.findChild<QGridLayout*>();
    auto* icon = box.findChild<QLabel*>(QStringLiteral("icon"));
    int row = 0, col = 0, rows = 0, cols = 0;
    grid->getItemPosition(grid->indexOf(icon), &row, &col, &rows, &cols);
    bool below_left = true;
    for (int i = 0; i < grid->count(); ++i) {
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        if (grid->itemAt(i)->widget() == icon)
            continue;
        below_left = below_left && ((r < rows && c == 1) || (r >= rows && c == 0));
    }
    return {rows, below_left};
}

} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { dialogs::cancel_pending(); }
    void message_data();
    void message();
    void window();
    void closes_data();
    void closes();
    void reason_below_the_fixed_lines();
};

void TestErrorBox::message_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("iconLines");
    // Lines as the user must see them; empty: as the catalogue has them (the rows
    // below with texts pin the catalogue's corners).
    QTest::addColumn<QStringList>("lines");

    for (const std::int32_t n : simdata::catalogue_numbers()) {
        const simdata::Message m = simdata::message_for(n);
        QTest::addRow("%d", n) << int(n) << m.icon_lines << QStringList{};
    }

    QTest::newRow("30111 three lines, none empty")
        << 30111 << 3
        << QStringList{QStringLiteral("Error opening summary file."),
                       QStringLiteral("Ensure the path and filename of the"),
                       QStringLiteral("Aspen summary file are correct.")};
    QTest::newRow("30113 second line empty")
        << 30113 << 3
        << QStringList{QStringLiteral("Block information error."), QString(),
                       QStringLiteral("The summary file may be corrupt.")};
    QTest::newRow("30115 one line")
        << 30115 << 1 << QStringList{QStringLiteral("Error saving output file.")};
    QTest::newRow("30138 one line")
        << 30138 << 1 << QStringList{QStringLiteral("Stream label error in Aspen summary file.")};
    QTest::newRow("30121 data missing")
        << 30121 << 3
        << QStringList{QStringLiteral("Data or units missing for block feed flow."), QString(),
                       kPresent};
    QTest::newRow("30147 five lines, icon beside three")
        << 30147 << 3
        << QStringList{QStringLiteral("Too many components column."), QString(),
                       QStringLiteral("(Max = 100)"), QString(), kReport};
    QTest::newRow("30148 five lines")
        << 30148 << 3
        << QStringList{QStringLiteral("Too many trays in column."), QString(),
                       QStringLiteral("(Max = 300)"), QString(), kReport};
    QTest::newRow("30152 pump-arounds")
        << 30152 << 3
        << QStringList{QStringLiteral("Column contains pump-arounds."), QString(),
                       QStringLiteral("Pump-arounds are not supported at present.")};

    const auto fallback = [](const QString& number_line) {
        return QStringList{QStringLiteral("Cannot locate message text for"), number_line, QString(),
                           kReport};
    };
    QTest::newRow("30116 no text")
        << 30116 << 4 << fallback(QStringLiteral("Internal Error No. 30116."));
    QTest::newRow("30120 no text")
        << 30120 << 4 << fallback(QStringLiteral("Internal Error No. 30120."));
    QTest::newRow("30154 above the catalogue")
        << 30154 << 4 << fallback(QStringLiteral("Internal Error No. 30154."));
    QTest::newRow("negative") << -30111 << 4
                              << fallback(QStringLiteral("Internal Error No. -30111."));
    // 0 and other short numbers: the number's field is the catalogue's business;
    // here only that the fallback names it.
    QTest::newRow("zero") << 0 << 4 << QStringList{};
    QTest::newRow("seven") << 7 << 4 << QStringList{};
}

void TestErrorBox::message()
{
    QFETCH(int, number);
    QFETCH(int, iconLines);
    QFETCH(QStringList, lines);

    ui::ErrorBox box(number);
    QStringList shown = lines_of(box);
    QCOMPARE(shown.mid(shown.size() - 2), (QStringList{QString(), QString()}));
    shown.resize(shown.size() - 2);

    if (lines.isEmpty()) {
        for (const std::string& l : simdata::message_for(number).lines)
            lines << QString::fromStdString(l);
    }
    QCOMPARE(shown, lines);
    if (number < 30111 || number > 30153 || (number >= 30116 && number <= 30120))
        QVERIFY(shown.value(1).startsWith(QStringLiteral("Internal Error No. %1").arg(number)));

    const auto [rows, below_left] = icon_layout(box);
    QCOMPARE(rows, iconLines);
    QVERIFY(below_left);
}

void TestErrorBox::window()
{
    ui::ErrorBox box(30111);
    QCOMPARE(box.windowTitle(), QStringLiteral("Message 30111"));
    // The platform's font, not the dialogs' smaller one.
    QCOMPARE(box.font(), QApplication::font());
    QCOMPARE(dialogs::buttons_of(box), QStringList{QStringLiteral("&OK")});
    QVERIFY(box.okButton()->isDefault());
    QVERIFY(dialogs::same_width_of({box.okButton()}, 6));
}

void TestErrorBox::closes_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Enter") << true;
    QTest::newRow("close control") << false;
}

void TestErrorBox::closes()
{
    QFETCH(bool, byEnter);
    bool missed = false;
    dialogs::when_shown<ui::ErrorBox>(
        [byEnter](ui::ErrorBox* box) {
            if (byEnter)
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->close();
        },
        &missed);
    ui::show_error(30113);
    QVERIFY(!missed);
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"

void TestErrorBox::reason_below_the_fixed_lines()
{
    const QString reason = QStringLiteral("examples/x.json: line 3, column 7: missing \"blocks\"");
    ui::ErrorBox plain(30111);
    ui::ErrorBox box(30111, reason);
    QCOMPARE(box.windowTitle(), QStringLiteral("Message 30111"));
    QCOMPARE(icon_layout(box), icon_layout(plain));
    QVERIFY(!plain.findChild<QLabel*>(QStringLiteral("detail")));
    auto* detail = box.findChild<QLabel*>(QStringLiteral("detail"));
    QVERIFY(detail);
    QCOMPARE(detail->text(), reason);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Below every fixed line and above the button.
    for (QLabel* l : box.findChildren<QLabel*>())
        if (l != detail && !l->text().isEmpty())
            QVERIFY2(l->geometry().bottom() < detail->geometry().top(), qPrintable(l->text()));
    QVERIFY(detail->geometry().bottom() < box.okButton()->geometry().top());
}
