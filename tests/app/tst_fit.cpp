// Every window fits a 1280 x 800 screen at 200 % scale, that is 640 x 400 in
// the logical pixels that layouts work in. Run on such a screen (see the
// test's environment).

#include "scripted.h"
#include "test_support.h"

#include "resources/images.h"
#include "ui/aboutbox.h"
#include "ui/blockdialog.h"
#include "ui/datdirdialog.h"
#include "ui/errorbox.h"
#include "ui/filechoosers.h"
#include "ui/helpwindow.h"
#include "ui/messagebox.h"
#include "viewer/columnviewer.h"

#include <QFileDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The kept conversion of the debutaniser example.
QString kept_column()
{
    return QString::fromStdString(tsupport::utf8(tsupport::kept_conversion("debutaniser")));
}

} // namespace

using Make = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(Make)

class TestFit : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The screen the test environment sets up; anything else proves nothing.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(640, 400));
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    }

    void fits_data()
    {
        QTest::addColumn<Make>("make");
        static std::string dir(40, 'D');
        QTest::newRow("message box") << Make([] {
            return std::make_unique<ui::MessageBox>(1, "ZORVA file saved successfully", " ", " ");
        });
        QTest::newRow("longest error, with a reason") << Make([] {
            return std::make_unique<ui::ErrorBox>(
                30147, QStringLiteral("examples/plant.json: line 1, column 1: a reason of some "
                                      "length, as the toolkit words it, for a refused document"));
        });
        QTest::newRow("data directory")
            << Make([] { return std::make_unique<ui::DatDirDialog>(dir); });
        QTest::newRow("block list of 55") << Make([] {
            std::vector<std::string> names(55, "BLOCK123"), types(55, "RADFRAC     ");
            return std::make_unique<ui::BlockDialog>(55, names, types);
        });
        QTest::newRow("help") << Make([] {
            resources::register_hyper_help();
            return std::make_unique<ui::HelpWindow>(QStringLiteral("CONTENTS"));
        });
        QTest::newRow("about") << Make([] { return std::make_unique<ui::AboutBox>(); });
        QTest::newRow("open chooser")
            << Make([] { return std::unique_ptr<QWidget>(ui::make_sumpath_chooser().release()); });
        QTest::newRow("save chooser")
            << Make([] { return std::unique_ptr<QWidget>(ui::make_colpath_chooser().release()); });
        QTest::newRow("column viewer") << Make([] {
            QString error;
            return std::unique_ptr<QWidget>(
                viewer::ColumnViewer::open(kept_column(), nullptr, &error));
        });
    }

    void fits()
    {
        QFETCH(Make, make);
        std::unique_ptr<QWidget> w = make();
        QVERIFY(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize size = w->frameGeometry().size();
        QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
};

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
