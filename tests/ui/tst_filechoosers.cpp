#include "dialogdriver.h"

#include "ui/filechoosers.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestFileChoosers : public QObject {
    Q_OBJECT
  private slots:
    // No test writes the real settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { testing::cancel_pending(); }
    void choosers_data();
    void choosers();
    void choose_data();
    void choose();
    void open_refuses_a_missing_file();
};

void TestFileChoosers::choosers_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("simulation file")
        << true << QStringLiteral("Select Aspen File")
        << QStringList{QStringLiteral("Backup files (*.BKP *.bkp)"),
                       QStringLiteral("Summary files (*.SUM *.sum)"),
                       QStringLiteral("All files (*)"),
                       QStringLiteral("Summary documents (*.json *.JSON)"),
                       QStringLiteral("DWSIM flowsheets (*.dwxmz *.dwxml)")};
    QTest::newRow("column data file") << false << QStringLiteral("Select File to Save ")
                                      << QStringList{QStringLiteral("ZORVA Files (*.COL *.col)"),
                                                     QStringLiteral("All files (*)")};
}

void TestFileChoosers::choosers()
{
    QFETCH(bool, open);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    auto chooser = open ? ui::make_sumpath_chooser() : ui::make_colpath_chooser();
    QCOMPARE(chooser->windowTitle(), title);
    QCOMPARE(chooser->nameFilters(), filters);
    QCOMPARE(chooser->selectedNameFilter(), filters.constFirst());
    QCOMPARE(chooser->acceptMode(), open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    QCOMPARE(chooser->fileMode(), open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QVERIFY(chooser->defaultSuffix().isEmpty()); // the writer adds ".COL" itself
}

void TestFileChoosers::choose_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("file"); // empty: cancel
    QTest::addColumn<bool>("exists");
    QTest::newRow("open an existing file") << true << QStringLiteral("RUN1.BKP") << true;
    QTest::newRow("open, lower-case extension") << true << QStringLiteral("run2.bkp") << true;
    QTest::newRow("open cancelled") << true << QString() << true;
    QTest::newRow("save to a new file") << false << QStringLiteral("column") << false;
    QTest::newRow("save cancelled") << false << QString() << false;
}

void TestFileChoosers::choose()
{
    QFETCH(bool, open);
    QFETCH(QString, file);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    if (exists && !file.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    bool missed = false;
    testing::when_shown<QFileDialog>(
        [&](QFileDialog* chooser) {
            if (file.isEmpty()) {
                chooser->reject();
                return;
            }
            chooser->setDirectory(dir.path());
            chooser->selectFile(path);
            static_cast<QDialog*>(chooser)->accept();
        },
        &missed);
    std::string chosen = "left over";
    const int status = open ? ui::GET_SUMPATH(chosen) : ui::GET_COLPATH(chosen);
    QVERIFY(!missed);
    if (file.isEmpty()) {
        QCOMPARE(status, -1);
        QVERIFY(chosen.empty());
    } else {
        QCOMPARE(status, 0);
        QCOMPARE(QString::fromStdString(chosen), QDir::toNativeSeparators(path));
    }
}

void TestFileChoosers::open_refuses_a_missing_file()
{
    QTemporaryDir dir;
    bool still_open = false;
    bool warned = false;
    bool missed = false;
    testing::when_shown<QFileDialog>(
        [&](QFileDialog* chooser) {
            testing::when_shown<QMessageBox>([&warned](QMessageBox* box) {
                warned = true;
                box->accept();
            });
            chooser->setDirectory(dir.path());
            chooser->selectFile(dir.filePath(QStringLiteral("missing.BKP")));
            static_cast<QDialog*>(chooser)->accept();
            still_open = chooser->isVisible();
            chooser->reject();
        },
        &missed);
    std::string chosen;
    QCOMPARE(ui::GET_SUMPATH(chosen), -1);
    QVERIFY(!missed);
    QVERIFY(still_open);
    QVERIFY(warned);
}

QTEST_MAIN(TestFileChoosers)
#include "tst_filechoosers.moc"
