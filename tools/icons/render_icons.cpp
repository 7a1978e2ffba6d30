// Renders the program's icon for the desktop's icon theme: PNG files at the
// given sizes and one SVG, all drawn by the same code as the icon in the
// program's windows.
//   tessaline-icons FOLDER SIZE...
// writes FOLDER/SIZExSIZE/apps/NAME.png and FOLDER/scalable/apps/NAME.svg;
//   tessaline-icons --ico FILE
// writes the Windows icon the programs carry as a resource (16 to 256 pixels).

#include "resources/images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <vector>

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

void put16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void put32(QByteArray& out, qsizetype value)
{
    put16(out, static_cast<int>(value & 0xffff));
    put16(out, static_cast<int>((value >> 16) & 0xffff));
}

// An .ico file whose images are PNG streams, as Windows reads them since
// Vista: a header, one directory entry per size, then the images.
bool write_ico(const QIcon& icon, const QString& file)
{
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    std::vector<QByteArray> images;
    for (const int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            icon.paint(&p, QRect(0, 0, size, size));
        }
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return false;
        images.push_back(png);
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, static_cast<int>(images.size()));
    qsizetype offset = 6 + 16 * static_cast<qsizetype>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        out.append(static_cast<char>(size >= 256 ? 0 : size)); // 0 means 256
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        out.append('\0'); // no palette
        out.append('\0');
        put16(out, 1);  // colour planes
        put16(out, 32); // bits per pixel
        put32(out, images[i].size());
        put32(out, offset);
        offset += images[i].size();
    }
    for (const QByteArray& image : images)
        out.append(image);
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    // No window system is needed: everything is drawn into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: tessaline-icons FOLDER SIZE... | --ico FILE\n", stderr);
        return 2;
    }
    const QIcon icon = resources::PROG_ICON();
    if (args.at(1) == QStringLiteral("--ico")) {
        if (args.size() != 3 || !write_ico(icon, args.at(2))) {
            std::fputs("tessaline-icons: cannot write the Windows icon\n", stderr);
            return 1;
        }
        return 0;
    }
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
