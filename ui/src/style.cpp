#include "ui/style.h"

#include "simdata/paths.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace ui {

void use_dialog_font(QWidget& window)
{
    QFont font = QApplication::font("QDialog");
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kFontSizeFactor);
    else
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * kFontSizeFactor)));
    window.setFont(font);
}

void use_dialog_style(QWidget& window)
{
    // Dark upper and left edges, light lower and right ones: a panel pressed one
    // pixel into the window, whatever widget style the platform draws with.
    window.setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-right-color: palette(light);"
        " border-bottom-color: palette(light); margin-top: 0.7em; padding: 0.6em 0.5em 0.4em "
        "0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 0.6em; padding: 0 0.2em; }"));
}

int chars_width(const QWidget& w, int chars)
{
    return chars * w.fontMetrics().averageCharWidth();
}

int button_padding(const QWidget& button)
{
    const QStyle* style = button.style();
    return 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
}

void set_button_chars(QPushButton& button, int chars)
{
    button.setFixedWidth(chars_width(button, chars) + button_padding(button));
}

QString shown(std::string_view text)
{
    return QString::fromStdString(simdata::without_trailing_blanks(text));
}

} // namespace ui
