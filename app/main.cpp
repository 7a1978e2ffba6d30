#include "app/commandline.h"
#include "app/datafolder.h"
#include "app/mainwindow.h"

#include "dwsim/toolkit.h"
#include "simdata/paths.h"
#include "toolkit/routing.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include <string>

int main(int argc, char* argv[])
{
    if (const auto status = app::command_line(argc, argv))
        return *status;
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelvask"));
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QApplication::setApplicationVersion(QStringLiteral(TESSALINE_VERSION));

    // The toolkit every conversion of this run reads through: summary
    // documents and DWSIM flowsheets by the built-in toolkit, the simulator's own files by the
    // vendor's library, which is also looked for in the data directory.
    toolkit::RoutingToolkit toolkit;
    toolkit.add_reader(std::make_unique<dwsim::FlowsheetToolkit>());
    const auto before_open = [&toolkit](std::string_view datdir) {
        toolkit.vendor().set_search_dirs({simdata::path_from_utf8(datdir)});
    };

    // tessaline [FILE]: a column data file opens in the viewer, a simulation
    // file starts a conversion with it.
    // (--help and --version were answered above, before a display was needed.)
    QCommandLineParser parser;
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A column data file to view, or a simulation file to convert."),
        QStringLiteral("[FILE]"));
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "tessaline: one file at a time\n");
        return 2;
    }

    // The toolkit data directory of the whole run: the current directory at
    // start, or else the folder confirmed in an earlier session, settled by
    // the first conversion and kept for the next ones.
    std::string datdir = app::remembered_datdir(".");
    return app::MAIN_WINDOW(toolkit, datdir, before_open,
                            files.isEmpty() ? QString() : files.front());
}
