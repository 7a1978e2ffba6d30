#pragma once
// Drives modal windows from a test: the code under test blocks in exec(), so
// the test's steps run from a timer once the window it waits for is up.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

namespace testing {

/// Owner of the waits still pending, so a test can drop its leftovers.
inline QObject& pending_waits()
{
    static QObject owner;
    return owner;
}

/// Drops every wait still pending (call from cleanup(): a wait for a window
/// that never came must not act on the next test's window).
inline void cancel_pending()
{
    const auto timers = pending_waits().findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    for (QTimer* t : timers) {
        t->stop();
        delete t;
    }
}

/// Runs `act` on the modal window of type T once it is the active modal window.
/// Gives up after a while: the window is then closed so the test fails instead
/// of hanging, and `*missed` (if given) is set. The same happens when `act` was
/// meant to close the window (`closes`) and it is still open a while later.
template <class T>
void when_shown(std::function<void(T*)> act, bool* missed = nullptr, bool closes = true)
{
    auto* timer = new QTimer(&pending_waits());
    timer->setInterval(5);
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, act = std::move(act), deadline, missed, closes] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (auto* w = qobject_cast<T*>(modal); w != nullptr && w->isVisible()) {
                             timer->stop();
                             timer->deleteLater();
                             if (closes) {
                                 QTimer::singleShot(4000, w, [w, missed] {
                                     if (!w->isVisible())
                                         return;
                                     if (missed)
                                         *missed = true;
                                     w->close();
                                 });
                             }
                             act(w);
                             return;
                         }
                         if (deadline.hasExpired()) {
                             timer->stop();
                             timer->deleteLater();
                             if (missed)
                                 *missed = true;
                             if (modal)
                                 modal->close();
                         }
                     });
    timer->start();
}

/// The texts of the labels of `w` in layout order (empty lines as ""), the
/// elements a reader meets from top to bottom.
inline void collect_lines(const QLayout* layout, QStringList& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (const QLayout* inner = item->layout()) {
            collect_lines(inner, out);
        } else if (QWidget* w = item->widget()) {
            if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull())
                out << label->text();
            else if (!w->accessibleName().isEmpty() && w->objectName() == QStringLiteral("line"))
                out << w->accessibleName();
            else if (w->layout() && !qobject_cast<QAbstractButton*>(w))
                collect_lines(w->layout(), out);
        }
    }
}

inline QStringList lines_of(const QWidget& w)
{
    QStringList out;
    if (w.layout())
        collect_lines(w.layout(), out);
    return out;
}

/// True when `w` shows the dialogs' font: the platform's dialog font, a shade
/// smaller.
inline bool has_dialog_font(const QWidget& w)
{
    const QFont base = QApplication::font("QDialog");
    const double size = w.font().pointSizeF(), full = base.pointSizeF();
    return QFontInfo(w.font()).family() == QFontInfo(base).family() && size < full &&
           size > 0.95 * full;
}

/// True when the frame of `group`, as drawn, is pressed into the window: its
/// left edge darker than its right one.
inline bool drawn_sunken(QGroupBox& group)
{
    const QImage picture = group.grab().toImage();
    const int y = picture.height() / 2;
    return QColor(picture.pixel(0, y)).lightness() <
           QColor(picture.pixel(picture.width() - 1, y)).lightness();
}

/// True when `buttons` are all as wide as each other, however long their
/// texts, and each at least `chars` average characters wide.
inline bool same_width_of(std::initializer_list<const QAbstractButton*> buttons, int chars)
{
    const int width = (*buttons.begin())->width();
    for (const QAbstractButton* b : buttons)
        if (b->width() != width || width < chars * b->fontMetrics().averageCharWidth())
            return false;
    return true;
}

/// Button texts of `w` in layout order.
inline void collect_buttons(const QLayout* layout, QStringList& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (const QLayout* inner = item->layout())
            collect_buttons(inner, out);
        else if (auto* b = qobject_cast<QAbstractButton*>(item->widget()))
            out << b->text();
        else if (item->widget() && item->widget()->layout())
            collect_buttons(item->widget()->layout(), out);
    }
}

inline QStringList buttons_of(const QWidget& w)
{
    QStringList out;
    if (w.layout())
        collect_buttons(w.layout(), out);
    return out;
}

} // namespace testing
