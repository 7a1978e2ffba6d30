#include "dialogdriver.h"

#include "ui/aboutbox.h"
#include "ui/messagebox.h"
#include "ui/style.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

class TestAboutBox : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { testing::cancel_pending(); }
    void elements();
    void closes_data();
    void closes();
};

void TestAboutBox::elements()
{
    ui::AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About Kelvask - Tessaline"));
    QVERIFY(testing::has_dialog_font(box));

    const QStringList lines = testing::lines_of(box);
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines[0], QStringLiteral("Tessaline version 2.1"));
    QVERIFY(lines[1].contains(QStringLiteral("Kelvask")));
    QVERIFY(lines[2].isEmpty());
    QCOMPARE(lines[3], QStringLiteral("Please contact Kelvask for technical support."));
    const QStringList labels{QStringLiteral("Telephone"), QStringLiteral("Fax"),
                             QStringLiteral("E-mail"), QStringLiteral("Web")};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(lines[4 + i].startsWith(labels[i]), qPrintable(lines[4 + i]));
    // Contact details that reach nobody: a drama number range and example.com.
    QVERIFY(lines[4].contains(QStringLiteral("01632 960")));
    QVERIFY(lines[6].endsWith(QStringLiteral("example.com")));
    QVERIFY(lines[8].isEmpty() && lines[9].isEmpty());
    QCOMPARE(lines[10], QStringLiteral("Aspen Plus is a registered trade mark of"));
    QCOMPARE(lines[11], QStringLiteral("Aspen Technology, Inc., Bedford, Massachsetts,"));
    QVERIFY(lines[12].isEmpty() && lines[13].isEmpty());

    QCOMPARE(testing::buttons_of(box), QStringList{QStringLiteral("&OK")});
    QVERIFY(box.okButton()->isDefault());
    // One character wider than the OK of the other dialogs.
    ui::MessageBox other(1, "x", " ", " ");
    QCOMPARE(box.okButton()->width() - other.okButton()->width(),
             box.okButton()->fontMetrics().averageCharWidth());

    // The icon stands left of every text line.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* icon = box.findChild<QLabel*>(QStringLiteral("icon"));
    for (QWidget* w : box.findChildren<QWidget*>(QStringLiteral("line")))
        QVERIFY(w->geometry().left() > icon->geometry().right());
}

void TestAboutBox::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << QStringLiteral("ok");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("close control") << QStringLiteral("close");
}

void TestAboutBox::closes()
{
    QFETCH(QString, how);
    bool missed = false;
    testing::when_shown<ui::AboutBox>(
        [how](ui::AboutBox* box) {
            if (how == QStringLiteral("ok"))
                box->okButton()->click();
            else if (how == QStringLiteral("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->close();
        },
        &missed);
    ui::show_about();
    QVERIFY(!missed);
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
