/*
 * Draws the program's pictures as vector shapes and links in the help resource. A public picture
 * function pairs a design size with a drawing function, and painted() wraps the two in a QIcon
 * engine. When Qt asks for a picture, the engine fits the design size into the target and runs the
 * drawing function, which works purely in design coordinates and shares only the colour constants
 * with the others. LOGO takes the same path but renders at once and returns the pixmap. Rendering
 * uses QPixmap and fonts, so a QGuiApplication must exist first.
 */
#include "resources/images.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>
#include <utility>

// The help text lives in a static library: its registration function is only
// linked when something names it.
static void init_hyper_help()
{
    // The macro declares an external function, so it has to be expanded at global scope; inside
    // namespace resources the name would not link.
    Q_INIT_RESOURCE(hyper_help);
}

namespace resources {

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kSteelDark(0x1c, 0x3f, 0x66);
const QColor kSteel(0x2f, 0x6f, 0xb0);
const QColor kSteelLight(0x8d, 0xbc, 0xea);
const QColor kOrange(0xe0, 0x7b, 0x1f);
const QColor kPaper(0xfb, 0xfb, 0xf7);

// Draws the picture into the painter's device scaled from its design size, so
// every size and every screen scale gets a picture drawn for it, never a
// stretched bitmap.
class PaintedEngine final : public QIconEngine {
  public:
    // Both sides of the design size must be above zero, because paint() divides by them.
    PaintedEngine(QSize design, Draw draw) : design_(design), draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        const qreal sx = rect.width() / qreal(design_.width());
        const qreal sy = rect.height() / qreal(design_.height());
        // The smaller ratio keeps the proportions, and the translation centres what is left over.
        // A 28 x 26 design in a 56 x 56 target has ratios 2 and 2.15, so it is drawn at 2 with 2
        // pixels free above and below.
        const qreal s = qMin(sx, sy);
        painter->translate(rect.x() + (rect.width() - design_.width() * s) / 2,
                           rect.y() + (rect.height() - design_.height() * s) / 2);
        painter->scale(s, s);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        draw_(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        QPixmap pm(size * scale);
        // A new pixmap has undefined content, and the margins and the area around the shapes are
        // never painted over.
        pm.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is changed and returned.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), pm.size()), mode, state);
        }
        // Set only after painting: with the ratio in place earlier, the painter would scale by it
        // on top of the scaling in paint().
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // May be larger than the design size, since the drawing scales freely: 28 x 26 asked for
        // at 56 x 56 gives 56 x 52.
        return design_.scaled(size, Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {design_}; }

    QIconEngine* clone() const override { return new PaintedEngine(design_, draw_); }

  private:
    QSize design_;
    Draw draw_;
};

QIcon painted(QSize design, Draw draw)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new PaintedEngine(design, std::move(draw)));
}

// A distillation column: a vertical vessel with rounded heads and trays.
void column(QPainter& p, const QRectF& r, int trays, qreal pen)
{
    QLinearGradient body(r.topLeft(), r.topRight());
    body.setColorAt(0.0, kSteel);
    body.setColorAt(0.45, kSteelLight);
    body.setColorAt(1.0, kSteel.darker(115));
    // A corner radius of half the width turns both ends into half circles.
    const qreal head = r.width() / 2;
    p.setPen(QPen(kSteelDark, pen));
    p.setBrush(body);
    p.drawRoundedRect(r, head, head);
    p.setPen(QPen(kSteelDark.lighter(130), pen * 0.75));
    const qreal top = r.top() + head;
    // Trays divide only the straight part between the heads, with a gap at both ends. For an 11 x
    // 29 vessel at y 1.5 with 5 trays, the straight part starts at 7 and the step is 18 / 6 = 3,
    // giving trays at 10, 13, 16, 19 and 22.
    const qreal step = (r.height() - 2 * head) / (trays + 1);
    for (int i = 1; i <= trays; ++i) {
        const qreal y = top + i * step;
        p.drawLine(QPointF(r.left() + pen, y), QPointF(r.right() - pen, y));
    }
}

void arrow(QPainter& p, QPointF from, QPointF to, qreal width, const QColor& colour)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // Runs backwards from the tip, so that turning copies of it by 30 degrees either way gives the
    // two rear corners of the head.
    const QLineF line(to, from);
    const qreal size = width * 2.4;
    QLineF a = line;
    a.setLength(size);
    a.setAngle(line.angle() + 30);
    QLineF b = line;
    b.setLength(size);
    b.setAngle(line.angle() - 30);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF{to, a.p2(), b.p2()});
}

// A text document with a folded corner and lines of writing.
void document(QPainter& p, const QRectF& r, qreal pen, int lines)
{
    const qreal fold = r.width() * 0.3;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(kSteelDark, pen));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.setBrush(QColor(0xd8, 0xde, 0xe6));
    p.drawPolygon(QPolygonF{QPointF(r.right() - fold, r.top()),
                            QPointF(r.right() - fold, r.top() + fold),
                            QPointF(r.right(), r.top() + fold)});
    p.setPen(QPen(kSteel, pen * 0.8));
    const qreal left = r.left() + r.width() * 0.18;
    // Writing starts below the fold and leaves a tenth of the height free at the bottom. A 9 x 15
    // page with 3 lines has a fold of 2.7 and a step of 10.8 / 4 = 2.7.
    const qreal step = (r.height() - fold - r.height() * 0.1) / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        const qreal y = r.top() + fold + i * step - step / 2;
        // Every third line stops short, like the end of a paragraph.
        const qreal right = r.right() - r.width() * (i % 3 == 0 ? 0.4 : 0.18);
        p.drawLine(QPointF(left, y), QPointF(right, y));
    }
}

void question_mark(QPainter& p, const QRectF& r, const QColor& colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(1, qRound(r.height() * 0.8)));
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("?"));
    // Centring by the outline's own bounds keeps the mark in the middle whichever font is
    // substituted for the named one.
    const QRectF b = path.boundingRect();
    path.translate(r.center() - b.center());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

void draw_prog_icon(QPainter& p)
{
    // Coordinates ending in .5 let a one-pixel outline cover whole pixels at design size instead
    // of blurring across two.
    column(p, QRectF(10.5, 1.5, 11, 29), 5, 1.0);
    arrow(p, QPointF(1, 16), QPointF(9, 16), 1.6, kOrange);
    arrow(p, QPointF(23, 5), QPointF(31, 5), 1.6, kOrange);
    arrow(p, QPointF(23, 27), QPointF(31, 27), 1.6, kOrange);
}

void draw_convert_button(QPainter& p)
{
    column(p, QRectF(2.5, 1.5, 8, 23), 4, 1.0);
    arrow(p, QPointF(11.5, 13), QPointF(17, 13), 1.5, kOrange);
    document(p, QRectF(17.5, 5.5, 9, 15), 1.0, 3);
}

void draw_help_button(QPainter& p)
{
    // The gradient's centre lies up and left of the disc's centre at (12, 11), which gives a
    // highlight.
    QRadialGradient g(QPointF(9, 7), 13);
    g.setColorAt(0, kSteelLight);
    g.setColorAt(1, kSteel);
    p.setPen(QPen(kSteelDark, 1.0));
    p.setBrush(g);
    p.drawEllipse(QRectF(2.5, 1.5, 19, 19));
    question_mark(p, QRectF(2.5, 1.5, 19, 19), Qt::white);
}

void draw_help_icon(QPainter& p)
{
    // A closed book with a question mark on its cover.
    p.setPen(QPen(kSteelDark, 1.0));
    p.setBrush(kPaper);
    // The pages come first, shifted by (3, 2), so that the cover drawn next leaves them visible at
    // the right and bottom.
    p.drawRoundedRect(QRectF(7.5, 4.5, 21, 25), 2, 2);
    QLinearGradient cover(QPointF(4, 0), QPointF(26, 0));
    cover.setColorAt(0, kSteel.darker(120));
    cover.setColorAt(1, kSteel);
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4.5, 2.5, 21, 25), 2, 2);
    p.setPen(QPen(kSteelDark, 1.0));
    p.drawLine(QPointF(8, 3), QPointF(8, 27));
    question_mark(p, QRectF(9, 6, 15, 17), Qt::white);
}

void draw_braxe_icon(QPainter& p)
{
    QLinearGradient g(QPointF(0, 0), QPointF(0, 32));
    g.setColorAt(0, kOrange.lighter(125));
    g.setColorAt(1, kOrange.darker(115));
    p.setPen(QPen(kOrange.darker(160), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    column(p, QRectF(11.5, 4.5, 9, 23), 4, 1.0);
}

void draw_logo(QPainter& p)
{
    QRadialGradient halo(QPointF(100, 90), 100);
    halo.setColorAt(0.0, QColor(0xf4, 0xf8, 0xfd));
    halo.setColorAt(0.8, QColor(0xdd, 0xe9, 0xf6));
    // Same colour with zero alpha, so the rim fades out without changing tint.
    halo.setColorAt(1.0, QColor(0xdd, 0xe9, 0xf6, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QRectF(2, 0, 196, 180));

    // Reboiler and condenser lines behind the vessel.
    p.setPen(QPen(kSteelDark, 2.0));
    p.setBrush(Qt::NoBrush);
    // These lines start inside the vessel, on its axis at x = 72, and the column drawn afterwards
    // hides those ends. Moving the vessel means moving them too.
    p.drawLine(QPointF(72, 30), QPointF(72, 20));
    p.drawLine(QPointF(72, 20), QPointF(110, 20));
    p.drawLine(QPointF(72, 150), QPointF(72, 160));
    p.drawLine(QPointF(72, 160), QPointF(110, 160));

    column(p, QRectF(54, 26, 36, 128), 9, 1.6);
    arrow(p, QPointF(16, 92), QPointF(50, 92), 3.2, kOrange);
    arrow(p, QPointF(110, 20), QPointF(128, 20), 3.2, kOrange);
    arrow(p, QPointF(110, 160), QPointF(128, 160), 3.2, kOrange);

    arrow(p, QPointF(98, 92), QPointF(126, 92), 3.2, kSteel);
    document(p, QRectF(132, 62, 46, 60), 1.6, 5);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(20);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    QPainterPath title;
    title.addText(0, 0, font, QStringLiteral("TESSALINE"));
    // Centres the title on x = 100 by its measured width and puts its baseline at y = 194, below
    // the halo.
    title.translate(100 - title.boundingRect().center().x(), 194);
    p.setPen(Qt::NoPen);
    p.setBrush(kSteelDark);
    p.drawPath(title);
}

} // namespace

QIcon PROG_ICON()
{
    return painted(kProgIconSize, draw_prog_icon);
}
QIcon TBC1_UP()
{
    return painted(kConvertButtonSize, draw_convert_button);
}
QIcon TB_HELP()
{
    return painted(kHelpButtonSize, draw_help_button);
}
QIcon HELP_ICON()
{
    return painted(kIconSize, draw_help_icon);
}
QIcon BRAXE_ICON()
{
    return painted(kIconSize, draw_braxe_icon);
}

QPixmap LOGO(qreal dpr)
{
    return painted(kLogoSize, draw_logo).pixmap(kLogoSize, dpr);
}

void register_hyper_help()
{
    // A static local is initialised on the first call only, so repeated calls do nothing more; the
    // comma expression supplies a value for it.
    static const bool once = (init_hyper_help(), true);
    (void)once;
}

} // namespace resources
