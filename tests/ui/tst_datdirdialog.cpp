#include "dialogdriver.h"

#include "ui/datdirdialog.h"
#include "ui/messagebox.h"
#include "ui/style.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

#ifdef Q_OS_WIN
const QString kSep = QStringLiteral("\\");
#else
const QString kSep = QStringLiteral("/");
#endif

void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

void put_data_files(const QString& dir, bool units = true, bool propnu = true)
{
    QDir().mkpath(dir);
    if (units)
        touch(dir + QStringLiteral("/RCUNITS.DAT"));
    if (propnu)
        touch(dir + QStringLiteral("/RCPROPNU.DAT"));
}

std::string native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace

class TestDatDir : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void check_data();
    void check();
    void files_in_current_directory();
    void files_under_asptop();
    void asptop_unset_opens_dialog_on_the_data_directory();
    void dialog_elements();
    void ok_rejects_directory_without_files_then_enter_accepts();
    void empty_field_means_current_directory();
    void close_control_cancels_keeping_typed_text();
    void browse_data();
    void browse();

  private:
    QTemporaryDir tmp_;
    QString cwd_;
};

void TestDatDir::init()
{
    QVERIFY(tmp_.isValid());
    cwd_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp_.path()));
    qunsetenv("ASPTOP");
}

void TestDatDir::cleanup()
{
    dialogs::cancel_pending();
    QDir::setCurrent(cwd_);
    for (const QString& e : QDir(tmp_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString path = tmp_.path() + QStringLiteral("/") + e;
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

void TestDatDir::check_data()
{
    QTest::addColumn<bool>("units");
    QTest::addColumn<bool>("propnu");
    QTest::addColumn<QString>("suffix"); // appended to the directory text
    QTest::addColumn<bool>("found");
    QTest::newRow("both files") << true << true << QString() << true;
    QTest::newRow("RCUNITS.DAT only") << true << false << QString() << false;
    QTest::newRow("RCPROPNU.DAT only") << false << true << QString() << false;
    QTest::newRow("neither") << false << false << QString() << false;
    QTest::newRow("ends in a separator (doubled)") << true << true << kSep << true;
    QTest::newRow("trailing blanks") << true << true << QStringLiteral("   ") << true;
}

void TestDatDir::check()
{
    QFETCH(bool, units);
    QFETCH(bool, propnu);
    QFETCH(QString, suffix);
    QFETCH(bool, found);
    const QString dir = tmp_.path() + QStringLiteral("/data");
    put_data_files(dir, units, propnu);
    std::string text = native(dir) + suffix.toStdString();
    const std::string before = text;
    QCOMPARE(ui::check_data_dir(text), found);
    QCOMPARE(text, before);
}

void TestDatDir::files_in_current_directory()
{
    put_data_files(tmp_.path());
    bool shown = false;
    dialogs::when_shown<ui::DatDirDialog>([&shown](ui::DatDirDialog* d) {
        shown = true;
        d->reject();
    });
    std::string dir = "  "; // blank: the current directory
    QVERIFY(ui::find_data_dir(dir));
    QCOMPARE(dir, std::string("."));
    QVERIFY(!shown);
}

void TestDatDir::files_under_asptop()
{
    const QString asptop = tmp_.path() + QStringLiteral("/AspenPlus");
    put_data_files(asptop + QStringLiteral("/TOOLKIT"));
    qputenv("ASPTOP", (QDir::toNativeSeparators(asptop) + QStringLiteral("   ")).toLocal8Bit());
    std::string dir = ".";
    QVERIFY(ui::find_data_dir(dir));
    QCOMPARE(dir, native(asptop) + kSep.toStdString() + "TOOLKIT");
}

void TestDatDir::asptop_unset_opens_dialog_on_the_data_directory()
{
    QString field;
    bool missed = false;
    dialogs::when_shown<ui::DatDirDialog>(
        [&field](ui::DatDirDialog* d) {
            field = d->field()->text();
            d->cancelButton()->click();
        },
        &missed);
    std::string dir = ".";
    QVERIFY(!ui::find_data_dir(dir));
    QVERIFY(!missed);
    // A bare separator and "TOOLKIT" names no folder: the field keeps the
    // data directory in use.
    QCOMPARE(field, QStringLiteral("."));
    QCOMPARE(QString::fromStdString(dir), QStringLiteral("."));
}

void TestDatDir::dialog_elements()
{
    std::string dir = "somewhere";
    ui::DatDirDialog d(dir);
    QCOMPARE(d.windowTitle(), QStringLiteral("Location of DAT Files"));
    QVERIFY(dialogs::has_dialog_font(d));

    const QStringList expected{
        QStringLiteral("Unable to locate the Aspen Toolkit files RCUNITS.DAT and RCPROPNU.DAT"),
        QStringLiteral("Please type in the directory location of these files (eg C:\\Program "
                       "Files (x86)\\AspenTech\\Aspen Plus V8.4\\Engine\\Toolkit)"),
        QStringLiteral("If you copy these files to the directory where this program is located"),
        QStringLiteral("you will not see this message again."),
        QString(),
        QStringLiteral("DAT file location "),
        QString(),
        QString(),
    };
    QCOMPARE(dialogs::lines_of(d), expected);
    // The four lines and the location row are inside one untitled frame.
    auto* group = d.findChild<QGroupBox*>();
    QVERIFY(group && group->title().isEmpty());
    QVERIFY(group->isAncestorOf(d.field()) && group->isAncestorOf(d.browseButton()));
    QVERIFY(!group->isAncestorOf(d.okButton()));

    QCOMPARE(dialogs::buttons_of(d), (QStringList{QStringLiteral("Browse"), QStringLiteral("&OK"),
                                                  QStringLiteral("&Cancel")}));
    QVERIFY(d.okButton()->isDefault());
    QVERIFY(!d.cancelButton()->isDefault() && !d.browseButton()->isDefault());
    QCOMPARE(d.field()->text(), QStringLiteral("somewhere"));
    const int average = d.field()->fontMetrics().averageCharWidth();
    QVERIFY(d.field()->width() >= 50 * average && d.field()->width() < 52 * average);
    QVERIFY(dialogs::same_width_of({d.okButton(), d.cancelButton(), d.browseButton()}, 6));
    // On one row: label, field, Browse.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* label = d.findChild<QLabel*>(QStringLiteral("locationLabel"));
    QVERIFY(label->geometry().right() <= d.field()->geometry().left());
    QVERIFY(d.field()->geometry().right() <= d.browseButton()->geometry().left());
    QCOMPARE(label->geometry().center().y(), d.field()->geometry().center().y());
    QVERIFY(d.okButton()->geometry().right() < d.cancelButton()->geometry().left());
    QCOMPARE(d.okButton()->geometry().top(), d.cancelButton()->geometry().top());
    QVERIFY(dialogs::drawn_sunken(*group));
}

void TestDatDir::ok_rejects_directory_without_files_then_enter_accepts()
{
    const QString good = tmp_.path() + QStringLiteral("/good");
    put_data_files(good);
    QString message;
    bool dialog_open_under_message = false;
    bool missed = false;
    dialogs::when_shown<ui::DatDirDialog>(
        [&](ui::DatDirDialog* d) {
            dialogs::when_shown<ui::MessageBox>(
                [&, d](ui::MessageBox* box) {
                    message = dialogs::lines_of(*box).value(0);
                    dialog_open_under_message = d->isVisible();
                    box->okButton()->click();
                },
                &missed);
            d->field()->setText(QDir::toNativeSeparators(tmp_.path()));
            d->okButton()->click(); // no files there: the message, and the dialog stays
            QVERIFY(d->isVisible());
            d->field()->setText(QDir::toNativeSeparators(good));
            QTest::keyClick(d->field(), Qt::Key_Return);
        },
        &missed, false);
    std::string dir = "nowhere";
    QVERIFY(ui::ask_data_dir(dir));
    QVERIFY(!missed);
    QCOMPARE(message, QStringLiteral("DAT files not found in specified location"));
    QVERIFY(dialog_open_under_message);
    QCOMPARE(dir, native(good));
}

void TestDatDir::empty_field_means_current_directory()
{
    put_data_files(tmp_.path());
    bool missed = false;
    dialogs::when_shown<ui::DatDirDialog>(
        [](ui::DatDirDialog* d) {
            d->field()->clear();
            d->okButton()->click();
        },
        &missed);
    std::string dir = "nowhere";
    QVERIFY(ui::ask_data_dir(dir));
    QVERIFY(!missed);
    QCOMPARE(dir, std::string("."));
}

void TestDatDir::close_control_cancels_keeping_typed_text()
{
    bool missed = false;
    dialogs::when_shown<ui::DatDirDialog>(
        [](ui::DatDirDialog* d) {
            d->field()->selectAll();
            QTest::keyClicks(d->field(), QStringLiteral("typed"));
            d->close();
        },
        &missed);
    std::string dir = "before";
    QVERIFY(!ui::ask_data_dir(dir));
    QVERIFY(!missed);
    QCOMPARE(dir, std::string("typed"));
}

void TestDatDir::browse_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("folder chosen") << true;
    QTest::newRow("chooser cancelled") << false;
}

void TestDatDir::browse()
{
    QFETCH(bool, choose);
    const QString folder = tmp_.path() + QStringLiteral("/picked");
    QDir().mkpath(folder);
    std::string dir = "before";
    ui::DatDirDialog d(dir);
    QString title;
    bool missed = false;
    dialogs::when_shown<QFileDialog>(
        [&](QFileDialog* chooser) {
            title = chooser->windowTitle();
            if (choose) {
                chooser->setDirectory(tmp_.path());
                chooser->selectFile(folder);
                static_cast<QDialog*>(chooser)->accept();
            } else {
                chooser->reject();
            }
        },
        &missed);
    d.browse();
    QVERIFY(!missed);
    QCOMPARE(title, QStringLiteral("Browse for DAT folder"));
    const QString expected = choose ? QDir::toNativeSeparators(folder) : QStringLiteral("before");
    QCOMPARE(d.field()->text(), expected);
    QCOMPARE(QString::fromStdString(dir), expected);
}

QTEST_MAIN(TestDatDir)
#include "tst_datdirdialog.moc"
