#include "app/datdir.h"
#include "app/mainwindow.h"
#include "app/screenshot.h"

#include "toolkit/builtin.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::DATDIR = ".";

    // The toolkit every conversion of this run reads through.
    toolkit::BuiltinToolkit toolkit;

    // Undocumented: pictures of the windows for the manual.
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args.at(1) == QStringLiteral("--screenshot"))
        return app::screenshot(args.at(2), args.at(3), toolkit);

    app::MAIN_WINDOW(toolkit);
    return 0;
}
