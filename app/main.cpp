#include "app/datdir.h"
#include "app/mainwindow.h"
#include "app/screenshot.h"

#include "dwsim/toolkit.h"
#include "toolkit/routing.h"

#include <filesystem>

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::DATDIR = ".";

    // The toolkit every conversion of this run reads through: summary
    // documents and DWSIM flowsheets by the built-in toolkit, the simulator's own files by the
    // vendor's library, which is also looked for in the data directory.
    toolkit::RoutingToolkit toolkit;
    toolkit.add_reader(std::make_unique<dwsim::FlowsheetToolkit>());
    const auto before_open = [&toolkit](std::string_view datdir) {
        toolkit.vendor().set_search_dirs(
            {std::filesystem::path(std::u8string(datdir.begin(), datdir.end()))});
    };

    // Undocumented: pictures of the windows for the manual.
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args.at(1) == QStringLiteral("--screenshot"))
        return app::screenshot(args.at(2), args.at(3), toolkit);

    app::MAIN_WINDOW(toolkit, before_open);
    return 0;
}
