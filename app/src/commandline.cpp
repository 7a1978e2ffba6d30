#include "app/commandline.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace app {

std::optional<int> command_line(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Qt's own options (-platform, -style, ...) are not errors here.
    (void)parser.parse(args);

    if (parser.isSet(version)) {
        std::fputs("tessaline " TESSALINE_VERSION "\n", stdout);
        return 0;
    }
    if (parser.isSet(help)) {
        std::fputs("Usage: tessaline [options] [FILE]\n"
                   "Converts one distillation column of a process simulation into a ZORVA\n"
                   "column data file, through the window of the desktop program, and shows\n"
                   "column data files.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help     Displays help on commandline options.\n"
                   "  -v, --version  Displays version information.\n"
                   "\n"
                   "Arguments:\n"
                   "  FILE           A column data file (.COL) to view, or a simulation file\n"
                   "                 to convert.\n"
                   "\n"
                   "File > Convert leads through one conversion; Help > Contents explains\n"
                   "each step and every numbered message. tessaline-convert converts from\n"
                   "the shell.\n",
                   stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace app
