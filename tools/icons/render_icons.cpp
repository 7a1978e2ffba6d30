// Renders the program's icon for the desktop's icon theme: PNG files at the
// given sizes and one SVG, all drawn by the same code as the icon in the
// program's windows.
//   tessaline-icons FOLDER SIZE...
// writes FOLDER/SIZExSIZE/apps/NAME.png and FOLDER/scalable/apps/NAME.svg;
//   tessaline-icons --ico FILE
// writes the Windows icon the programs carry as a resource (16 to 256 pixels);
//   tessaline-icons --check-ico FILE
// tells whether FILE holds that icon as this machine draws it. Rasterisers
// differ in the last bit of a few edge pixels from one processor to another,
// so the images are compared pixel by pixel within a tolerance, not byte by byte.

#include "resources/images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 256};

QImage draw_ico_image(const QIcon& icon, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(0, 0, size, size));
    return image;
}

// An .ico file whose images are PNG streams, as Windows reads them since
// Vista: a header, one directory entry per size, then the images.
bool write_ico(const QIcon& icon, const QString& file)
{
    const auto& sizes = kIcoSizes;
    std::vector<QByteArray> images;
    for (const int size : sizes) {
        const QImage image = draw_ico_image(icon, size);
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

int get16(const QByteArray& in, qsizetype at)
{
    return static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8;
}

qsizetype get32(const QByteArray& in, qsizetype at)
{
    return get16(in, at) | static_cast<qsizetype>(get16(in, at + 2)) << 16;
}

// Whether `file` holds the icon's images at every size, each channel of each
// pixel within 8 of what is drawn here, and no more than 1 % of the pixels
// off by more. Says what differs on standard error.
bool ico_matches(const QIcon& icon, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tessaline-icons: cannot read %s\n", qPrintable(file));
        return false;
    }
    const QByteArray in = f.readAll();
    const auto count = static_cast<qsizetype>(std::size(kIcoSizes));
    if (in.size() < 6 + 16 * count || get16(in, 4) != count) {
        std::fprintf(stderr, "tessaline-icons: %s does not hold %d images\n", qPrintable(file),
                     static_cast<int>(count));
        return false;
    }
    bool same = true;
    for (qsizetype i = 0; i < count; ++i) {
        const int size = kIcoSizes[i];
        const qsizetype length = get32(in, 6 + 16 * i + 8);
        const qsizetype offset = get32(in, 6 + 16 * i + 12);
        QImage kept;
        if (offset < 0 || length < 0 || offset + length > in.size() ||
            !kept.loadFromData(in.mid(offset, length), "PNG") || kept.size() != QSize(size, size)) {
            std::fprintf(stderr, "tessaline-icons: the %d-pixel image is not a %dx%d PNG\n", size,
                         size, size);
            same = false;
            continue;
        }
        kept = kept.convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = draw_ico_image(icon, size);
        int off = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb a = kept.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (d > 8)
                    ++off;
            }
        }
        if (off * 100 > size * size) {
            std::fprintf(stderr, "tessaline-icons: %d of the %d-pixel image's pixels differ\n", off,
                         size);
            same = false;
        }
    }
    return same;
}

} // namespace

int main(int argc, char* argv[])
{
    // No window system is needed: everything is drawn into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: tessaline-icons FOLDER SIZE... | --ico FILE | --check-ico FILE\n",
                   stderr);
        return 2;
    }
    const QIcon icon = resources::PROG_ICON();
    if (args.at(1) == QStringLiteral("--check-ico"))
        return args.size() == 3 && ico_matches(icon, args.at(2)) ? 0 : 1;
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
