#include "ui/errorbox.h"

#include "form.h"

#include "simdata/messages.h"

#include <QPushButton>

namespace ui {

ErrorBox::ErrorBox(std::int32_t number, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("errorBox"));
    const simdata::Message message = simdata::message_for(number);
    QStringList lines;
    for (const std::string& l : message.lines)
        lines << QString::fromStdString(l);

    Form form(*this);
    form.icon_beside(message.icon_lines, lines);
    form.empty_lines(2);
    QHBoxLayout* buttons = form.centred_row();
    ok_ = form.button(buttons, QStringLiteral("&OK"), 6);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void REPERRX(std::int32_t number, QWidget* parent)
{
    ErrorBox box(number, parent);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace ui
