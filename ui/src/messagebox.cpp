#include "ui/messagebox.h"

#include "form.h"
#include "ui/style.h"

#include <QPushButton>

namespace ui {

MessageBox::MessageBox(int count, std::string_view line1, std::string_view line2,
                       std::string_view line3, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("msgBox"));
    setWindowTitle(QStringLiteral("File Converter Message"));
    SEL_FONT_SIZE(*this);
    SET_STYLE(*this);

    Form form(*this);
    const QStringList all{shown(line1), shown(line2), shown(line3)};
    if (count >= 1 && count <= 3)
        form.icon_beside(count, all.mid(0, count));

    form.ok_row(ok_, 6);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

MessageBox::MessageBox(const std::vector<std::string>& warnings, QWidget* parent,
                       const std::string& note)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("msgBox"));
    setWindowTitle(QStringLiteral("File Converter Message"));
    SEL_FONT_SIZE(*this);
    SET_STYLE(*this);

    Form form(*this);
    QStringList lines{QStringLiteral("ZORVA file saved successfully")};
    if (!note.empty())
        lines << QString::fromStdString(note);
    if (warnings.empty()) {
        form.information_beside(1, lines);
    } else {
        lines << (warnings.size() == 1 ? QStringLiteral("1 warning:")
                                       : QStringLiteral("%1 warnings:").arg(warnings.size()));
        for (const std::string& w : warnings)
            lines << QString::fromStdString(w);
        form.icon_beside(2, lines);
    }

    form.ok_row(ok_, 6);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void show_saved(const std::vector<std::string>& warnings, QWidget* parent, const std::string& note)
{
    MessageBox box(warnings, parent, note);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

void MSG_BOX(int count, std::string_view line1, std::string_view line2, std::string_view line3,
             QWidget* parent)
{
    MessageBox box(count, line1, line2, line3, parent);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace ui
