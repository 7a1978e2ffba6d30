#include "form.h"

#include "ui/style.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

Form::Form(QWidget& window) : window_(window), outer_(new QVBoxLayout(&window))
{
    outer_->setSpacing(0);
    outer_->setSizeConstraint(QLayout::SetFixedSize);
    const int margin = window.fontMetrics().averageCharWidth() * 2;
    outer_->setContentsMargins(margin, margin, margin, margin);
}

QBoxLayout& Form::current()
{
    return group_ ? *group_ : *outer_;
}

QLabel* Form::line(const QString& text)
{
    auto* label = new QLabel(text, &window_);
    label->setObjectName(QStringLiteral("line"));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumHeight(window_.fontMetrics().height());
    current().addWidget(label);
    return label;
}

void Form::empty_lines(int n)
{
    for (int i = 0; i < n; ++i) {
        auto* label = new QLabel(&window_);
        label->setObjectName(QStringLiteral("emptyLine"));
        label->setFixedHeight(window_.fontMetrics().height());
        current().addWidget(label);
    }
}

QHBoxLayout* Form::row()
{
    auto* r = new QHBoxLayout;
    r->setSpacing(0);
    current().addLayout(r);
    return r;
}

QHBoxLayout* Form::centred_row()
{
    QHBoxLayout* r = row();
    current().setAlignment(r, Qt::AlignHCenter);
    return r;
}

QPushButton* Form::button(QHBoxLayout* r, const QString& text, int chars)
{
    auto* b = new QPushButton(text, &window_);
    // Enter presses the dialog's default button even when another one has the focus.
    b->setAutoDefault(false);
    set_button_chars(*b, chars);
    r->addWidget(b);
    return b;
}

QHBoxLayout* Form::ok_row(QPushButton*& ok, int chars)
{
    empty_lines(2);
    QHBoxLayout* r = centred_row();
    ok = button(r, QStringLiteral("&OK"), chars);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    return r;
}

void Form::blanks(QHBoxLayout* r, int n)
{
    r->addSpacing(window_.fontMetrics().horizontalAdvance(QString(n, QLatin1Char(' '))));
}

QLabel* Form::icon_label(QWidget& parent, const QIcon& icon)
{
    auto* label = new QLabel(&parent);
    label->setObjectName(QStringLiteral("icon"));
    const int size = parent.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &parent);
    label->setPixmap(icon.pixmap(QSize(size, size), parent.devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

void Form::icon_beside(int icon_lines, const QStringList& lines)
{
    beside(window_.style()->standardIcon(QStyle::SP_MessageBoxWarning), QStringLiteral("Warning"),
           icon_lines, lines);
}

void Form::information_beside(int icon_lines, const QStringList& lines)
{
    beside(window_.style()->standardIcon(QStyle::SP_MessageBoxInformation),
           QStringLiteral("Information"), icon_lines, lines);
}

void Form::beside(const QIcon& picture, const QString& name, int icon_lines,
                  const QStringList& lines)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(window_.fontMetrics().averageCharWidth() * 2);
    grid->setVerticalSpacing(0);
    QLabel* icon = icon_label(window_, picture);
    icon->setAccessibleName(name); // what a screen reader says of it
    grid->addWidget(icon, 0, 0, qMax(1, icon_lines), 1, Qt::AlignTop | Qt::AlignLeft);
    for (int i = 0; i < lines.size(); ++i) {
        auto* label = new QLabel(lines[i], &window_);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(lines[i].isEmpty() ? QStringLiteral("emptyLine")
                                                : QStringLiteral("line"));
        label->setMinimumHeight(window_.fontMetrics().height());
        if (i < icon_lines)
            grid->addWidget(label, i, 1);
        else
            grid->addWidget(label, i, 0, 1, 2);
    }
    // The icon is taller than a line: spread its height over the lines beside it.
    if (icon_lines > 0) {
        const int per_line = (icon->height() + icon_lines - 1) / icon_lines;
        for (int i = 0; i < icon_lines; ++i)
            grid->setRowMinimumHeight(i, qMax(per_line, window_.fontMetrics().height()));
    }
    // Lines below the icon may be wider than those beside it: the icon's
    // column keeps the icon's width, the text column takes the rest.
    grid->setColumnStretch(1, 1);
    current().addLayout(grid);
}

void Form::open_group(const QString& title)
{
    auto* group = new QGroupBox(title, &window_);
    group->setObjectName(QStringLiteral("group"));
    group->setAlignment(Qt::AlignLeft);
    group_ = new QVBoxLayout(group);
    group_->setSpacing(0);
    outer_->addWidget(group);
}

void Form::close_group()
{
    group_ = nullptr;
}

} // namespace ui
