#include "ui/licencesbox.h"

#include "ui/style.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

QString third_party_notices()
{
    QFile file(QStringLiteral(":/notices/THIRD-PARTY-NOTICES.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

LicencesBox::LicencesBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("licencesBox"));
    use_dialog_font(*this);
    use_dialog_style(*this);
    setWindowTitle(QStringLiteral("Licences"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("notices"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(third_party_notices());
    layout->addWidget(text_, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    row->addWidget(ok_);
    row->addStretch(1);
    layout->addLayout(row);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // Room for the licences' 80-column lines and a page of them.
    const QFontMetrics metrics(text_->font());
    resize(metrics.horizontalAdvance(QString(88, QLatin1Char('M'))), metrics.lineSpacing() * 36);
}

void show_licences(QWidget* parent)
{
    LicencesBox box(parent);
    box.exec();
}

} // namespace ui
