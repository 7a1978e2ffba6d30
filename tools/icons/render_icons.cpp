// Renders the program's icon for the desktop's icon theme: PNG files at the
// given sizes and one SVG, all drawn by the same code as the icon in the
// program's windows.
//   tessaline-icons FOLDER SIZE...
// writes FOLDER/SIZExSIZE/apps/NAME.png and FOLDER/scalable/apps/NAME.svg.

#include "resources/images.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

const QString kName = QStringLiteral("org.tessaline.Tessaline");

bool write_png(const QIcon& icon, const QString& folder, int size)
{
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        icon.paint(&p, QRect(0, 0, size, size));
    }
    return QDir().mkpath(dir) &&
           image.save(dir + QLatin1Char('/') + kName + QStringLiteral(".png"));
}

bool write_svg(const QIcon& icon, const QString& folder)
{
    const QString dir = folder + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(dir))
        return false;
    constexpr int kSize = 256;
    QSvgGenerator svg;
    svg.setFileName(dir + QLatin1Char('/') + kName + QStringLiteral(".svg"));
    svg.setSize(QSize(kSize, kSize));
    svg.setViewBox(QRect(0, 0, kSize, kSize));
    svg.setTitle(QStringLiteral("Tessaline"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    icon.paint(&p, QRect(0, 0, kSize, kSize));
    return p.end();
}

} // namespace

int main(int argc, char* argv[])
{
    // No window system is needed: everything is drawn into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: tessaline-icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QIcon icon = resources::PROG_ICON();
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size <= 0 || !write_png(icon, args.at(1), size)) {
            std::fprintf(stderr, "tessaline-icons: cannot write the %s icon\n",
                         qPrintable(args.at(i)));
            return 1;
        }
    }
    if (!write_svg(icon, args.at(1))) {
        std::fputs("tessaline-icons: cannot write the SVG icon\n", stderr);
        return 1;
    }
    return 0;
}
