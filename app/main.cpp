#include "app/mainwindow.h"

#include "dwsim/toolkit.h"
#include "simdata/paths.h"
#include "toolkit/routing.h"

#include <QApplication>

#include <string>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    // The toolkit every conversion of this run reads through: summary
    // documents and DWSIM flowsheets by the built-in toolkit, the simulator's own files by the
    // vendor's library, which is also looked for in the data directory.
    toolkit::RoutingToolkit toolkit;
    toolkit.add_reader(std::make_unique<dwsim::FlowsheetToolkit>());
    const auto before_open = [&toolkit](std::string_view datdir) {
        toolkit.vendor().set_search_dirs({simdata::path_from_utf8(datdir)});
    };

    // The toolkit data directory of the whole run: the current directory at
    // start, settled by the first conversion and kept for the next ones.
    std::string datdir = ".";
    return app::MAIN_WINDOW(toolkit, datdir, before_open);
}
