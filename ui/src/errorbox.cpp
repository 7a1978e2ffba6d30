#include "ui/errorbox.h"

#include "form.h"

#include "simdata/messages.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ui {

ErrorBox::ErrorBox(std::int32_t number, const QString& detail, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("errorBox"));
    setWindowTitle(QStringLiteral("Message %1").arg(number));
    const simdata::Message message = simdata::message_for(number);
    QStringList lines;
    for (const std::string& l : message.lines)
        lines << QString::fromStdString(l);

    Form form(*this);
    form.icon_beside(message.icon_lines, lines);
    if (!detail.isEmpty()) {
        auto* reason = new QLabel(detail, this);
        reason->setObjectName(QStringLiteral("detail"));
        reason->setWordWrap(true);
        reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form.empty_lines(1);
        form.current().addWidget(reason);
    }
    form.ok_row(ok_, 6);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void show_error(std::int32_t number, QWidget* parent)
{
    show_error(number, {}, parent);
}

void show_error(std::int32_t number, const QString& detail, QWidget* parent)
{
    ErrorBox box(number, detail, parent);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace ui
