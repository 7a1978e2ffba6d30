// Pictures of the desktop program's windows for its documentation:
//
//   tessaline-screenshots WINDOW FILE.png
//
// shows the window named WINDOW (main, block, datdir, message, error, help,
// about, open, save) with sample content and saves it as a PNG to FILE.
// Exit status 0 when the picture was saved, 1 when it could not be, 2 for an
// unknown window or wrong arguments.

#include "app/conversiondata.h"
#include "app/mainwindow.h"

#include "colfile/colfile.h"
#include "resources/images.h"
#include "simdata/paths.h"
#include "simdata/simdata.h"
#include "toolkit/routing.h"
#include "ui/aboutbox.h"
#include "ui/blockdialog.h"
#include "ui/datdirdialog.h"
#include "ui/errorbox.h"
#include "ui/filechoosers.h"
#include "ui/helpwindow.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPixmap>
#include <QTextBrowser>
#include <QTimer>

#include <memory>
#include <string>

namespace {

QPixmap settle_and_grab(QWidget& w)
{
    w.show();
    w.raise();
    w.activateWindow();
    // Let the window lay itself out and paint before it is photographed.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTimer t;
        t.setSingleShot(true);
        QEventLoop loop;
        QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
        t.start(15);
        loop.exec();
    }
    return w.grab();
}

int screenshot(const QString& which, const QString& file, simdata::Toolkit& toolkit)
{
    simdata::SimData data(toolkit, colfile::save_file);
    app::SimDataConversion conversion(data);
    std::string datdir = ".";
    std::unique_ptr<QWidget> window;

    if (which == QStringLiteral("main")) {
        window = std::make_unique<app::MainWindow>(conversion, datdir);
    } else if (which == QStringLiteral("block")) {
        const std::vector<std::string> names{"FEEDMIX ", "PREHEAT ", "DEPROP  ", "DEBUT   ",
                                             "SPLIT   ", "COOL1   ", "PUMP1   "};
        const std::vector<std::string> types{"MIXER       ", "HEATER      ", "RADFRAC     ",
                                             "RADFRAC     ", "FSPLIT      ", "HEATER      ",
                                             "PUMP        "};
        window = std::make_unique<ui::BlockDialog>(static_cast<int>(names.size()), names, types);
    } else if (which == QStringLiteral("datdir")) {
        // The candidate the dialog shows when ASPTOP is not set.
        datdir = std::string(1, simdata::kPathSeparator) + "TOOLKIT";
        window = std::make_unique<ui::DatDirDialog>(datdir);
    } else if (which == QStringLiteral("message")) {
        window = std::make_unique<ui::MessageBox>(1, "ZORVA file saved successfully", " ", " ");
    } else if (which == QStringLiteral("error")) {
        window = std::make_unique<ui::ErrorBox>(30111);
    } else if (which == QStringLiteral("help")) {
        window = std::make_unique<ui::HelpWindow>(QStringLiteral("CONTENTS"));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    } else if (which == QStringLiteral("about")) {
        window = std::make_unique<ui::AboutBox>();
    } else if (which == QStringLiteral("open") || which == QStringLiteral("save")) {
        auto chooser = which == QStringLiteral("open") ? ui::make_sumpath_chooser()
                                                       : ui::make_colpath_chooser();
        chooser->setDirectory(QDir::current());
        window = std::move(chooser);
    } else {
        return 2;
    }
    return settle_and_grab(*window).save(file, "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        qWarning("usage: tessaline-screenshots WINDOW FILE.png");
        return 2;
    }
    resources::register_hyper_help();
    QApplication::setWindowIcon(resources::PROG_ICON());
    toolkit::RoutingToolkit toolkit;
    return screenshot(args.at(1), args.at(2), toolkit);
}
