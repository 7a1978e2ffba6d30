#include "ui/aboutbox.h"

#include "form.h"
#include "ui/style.h"

#include "resources/images.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ui {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    use_dialog_font(*this);
    use_dialog_style(*this);
    setWindowTitle(QStringLiteral("About Kelvask - Tessaline"));

    Form form(*this);
    // Every line starts at the tab stop to the right of the icon.
    const QStringList lines{
        QStringLiteral("Tessaline version 2.1"),
        QStringLiteral("Kelvask Process Software Ltd, 2026"),
        QString(),
        QStringLiteral("Please contact Kelvask for technical support."),
        QStringLiteral("Telephone:\t01632 960 418"),
        QStringLiteral("Fax:\t01632 960 419"),
        QStringLiteral("E-mail:\tsupport@kelvask.example.com"),
        QStringLiteral("Web:\twww.kelvask.example.com"),
        QString(),
        QString(),
        QStringLiteral("Aspen Plus is a registered trade mark of"),
        QStringLiteral("Aspen Technology, Inc., Bedford, Massachsetts,"),
    };
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 3);
    QLabel* icon = Form::icon_label(*this, resources::BRAXE_ICON());
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignLeft);
    const int tab = fontMetrics().horizontalAdvance(QStringLiteral("Telephone:  "));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& text = lines[i];
        QWidget* cell;
        if (const int t = static_cast<int>(text.indexOf(QLatin1Char('\t'))); t >= 0) {
            // A label and its value, the values aligned with one another.
            auto* pair = new QWidget(this);
            pair->setObjectName(QStringLiteral("line"));
            pair->setAccessibleName(QString(text).replace(QLatin1Char('\t'), QLatin1Char(' ')));
            auto* h = new QHBoxLayout(pair);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(0);
            auto* key = new QLabel(text.left(t), pair);
            key->setFixedWidth(tab);
            auto* value = new QLabel(text.mid(t + 1), pair);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            h->addWidget(key);
            h->addWidget(value);
            h->addStretch(1);
            cell = pair;
        } else {
            auto* label = new QLabel(text, this);
            label->setTextFormat(Qt::PlainText);
            label->setObjectName(text.isEmpty() ? QStringLiteral("emptyLine")
                                                : QStringLiteral("line"));
            label->setAccessibleName(text);
            cell = label;
        }
        cell->setMinimumHeight(fontMetrics().height());
        grid->addWidget(cell, i, 1);
    }
    form.current().addLayout(grid);

    form.ok_row(ok_, 7);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void show_about(QWidget* parent)
{
    AboutBox box(parent);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace ui
