#include "app/datdir.h"
#include "app/mainwindow.h"
#include "app/screenshot.h"

#include "toolkit/routing.h"

#include <filesystem>

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelvask"));
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QApplication::setApplicationVersion(QStringLiteral(TESSALINE_VERSION));
    app::DATDIR = ".";

    // The toolkit every conversion of this run reads through: summary
    // documents by the built-in toolkit, the simulator's own files by the
    // vendor's library, which is also looked for in the data directory.
    toolkit::RoutingToolkit toolkit;
    const auto before_open = [&toolkit](std::string_view datdir) {
        toolkit.vendor().set_search_dirs(
            {std::filesystem::path(std::u8string(datdir.begin(), datdir.end()))});
    };

    // Undocumented: pictures of the windows for the manual.
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args.at(1) == QStringLiteral("--screenshot"))
        return app::screenshot(args.at(2), args.at(3), toolkit);

    // tessaline [FILE]: a column data file opens in the viewer, a simulation
    // file starts a conversion with it.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts a distillation column of a process simulation to a ZORVA "
                       "column data file (.COL), and shows column data files."));
    parser.addHelpOption();
    parser.addVersionOption();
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

    app::MAIN_WINDOW(toolkit, before_open, files.isEmpty() ? QString() : files.front());
    return 0;
}
