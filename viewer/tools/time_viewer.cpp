// Measures how long the viewer takes to open a column data file and draw it:
// reading the file, building the window, and painting it whole once, in a
// program that already shows a window. Prints figures; checks nothing.
//
//   time-viewer FILE.COL [runs]

#include "viewer/columnviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: time-viewer FILE.COL [runs]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    // The viewer opens from a running program: its fonts and style are loaded
    // already. A plain window shown first stands for that.
    {
        QLabel main_window(QStringLiteral("Tessaline"));
        main_window.show();
        main_window.grab();
    }
    std::vector<double> read_ms, open_ms, draw_ms, total_ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Reading alone, to tell the file's share from the window's.
        if (!colfile::read_column_file(std::filesystem::path(argv[1]))) {
            std::fprintf(stderr, "time-viewer: cannot read %s\n", argv[1]);
            return 1;
        }
        read_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        QString error;
        viewer::ColumnViewer* v = viewer::ColumnViewer::open(path, nullptr, &error);
        if (!v) {
            std::fprintf(stderr, "time-viewer: %s\n", qPrintable(error));
            return 1;
        }
        const double opened = double(timer.nsecsElapsed()) / 1e6;
        v->show();
        const QPixmap picture = v->grab(); // every chart and the table painted once
        const double total = double(timer.nsecsElapsed()) / 1e6;
        open_ms.push_back(opened);
        draw_ms.push_back(total - opened);
        total_ms.push_back(total);
        if (i == 0)
            std::printf("%s: %zu stages, %zu components, %zu feeds, %zu products; window %dx%d\n",
                        argv[1], v->contents().column.trays.size(),
                        v->contents().column.comp_names.size(), v->contents().column.feeds.size(),
                        v->contents().column.products.size(), picture.width(), picture.height());
        v->close();
        QApplication::processEvents();
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("first run: read alone %.1f ms; read and build %.1f ms, draw %.1f ms, total %.1f "
                "ms\n",
                read_ms[0], open_ms[0], draw_ms[0], total_ms[0]);
    std::printf("median of %d runs: read alone %.1f ms; read and build %.1f ms, draw %.1f ms, "
                "total %.1f ms\n",
                runs, median(read_ms), median(open_ms), median(draw_ms), median(total_ms));
    return 0;
}
