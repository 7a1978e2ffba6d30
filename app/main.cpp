#include "app/commandline.h"
#include "app/datafolder.h"
#include "app/mainwindow.h"

#include "conversion/session.h"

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

    // Every conversion of this run reads through one session: summary documents and DWSIM
    // flowsheets by the built-in readers, the simulator's own files by the vendor's library,
    // which is also looked for in the data directory.
    conversion::Session session;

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
    return app::run_main_window(session, datdir, files.isEmpty() ? QString() : files.front());
}
