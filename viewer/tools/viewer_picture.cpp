// Saves a picture of a column viewer for the documentation.
//
//   viewer-picture FILE.COL OUTPUT.png [profiles|stages|streams|header] [all]
//
// "all" plots every component, not only the first ten.

#include "viewer/columnviewer.h"

#include <QApplication>
#include <QPixmap>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: viewer-picture FILE.COL OUTPUT.png [profiles|stages|streams|header] [all]\n");
        return 2;
    }
    QString error;
    viewer::ColumnViewer* v =
        viewer::ColumnViewer::open(QString::fromLocal8Bit(argv[1]), nullptr, &error);
    if (!v) {
        std::fprintf(stderr, "viewer-picture: %s\n", qPrintable(error));
        return 1;
    }
    const QStringList tabs = {QStringLiteral("profiles"), QStringLiteral("stages"),
                              QStringLiteral("streams"), QStringLiteral("header")};
    const int tab = argc > 3 ? int(tabs.indexOf(QString::fromLocal8Bit(argv[3]))) : 0;
    v->tabs()->setCurrentIndex(std::max(tab, 0));
    if (argc > 4 && QString::fromLocal8Bit(argv[4]) == QStringLiteral("all")) {
        QList<int> every;
        for (int c = 0; c < int(v->contents().column.comp_names.size()); ++c)
            every.push_back(c);
        v->setShownComponents(every);
    }
    v->show();
    // Let the window lay itself out and paint before it is photographed.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QEventLoop loop;
        QTimer::singleShot(25, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!v->grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "viewer-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
