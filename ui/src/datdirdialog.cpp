#include "ui/datdirdialog.h"

#include "form.h"
#include "ui/messagebox.h"
#include "ui/style.h"

#include "simdata/paths.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace ui {

namespace {
// The location field: 50 characters wide, plus room for the text cursor at
// its end; it takes as long a directory as a line edit holds.
constexpr int kFieldChars = 50;
constexpr int kCursorRoom = 4;
constexpr int kFieldMaxLength = 32767;
} // namespace

bool check_data_dir(std::string& dir)
{
    if (dir.find_first_not_of(' ') == std::string::npos)
        dir = ".";
    return simdata::holds_data_files(dir);
}

bool find_data_dir(std::string& dir, QWidget* parent)
{
    const std::vector<std::string> candidates = simdata::data_dir_candidates(dir);
    if (const auto found = simdata::first_data_dir(candidates)) {
        dir = *found;
        return true;
    }
    // The dialog opens showing the ASPTOP candidate that failed; with ASPTOP
    // unset that candidate is a bare separator and "TOOLKIT", which names no
    // folder, so it keeps the data directory in use instead.
    const std::string bare_toolkit = std::string(1, simdata::kPathSeparator) + "TOOLKIT";
    if (candidates[1] != bare_toolkit)
        dir = candidates[1];
    return ask_data_dir(dir, parent);
}

bool ask_data_dir(std::string& dir, QWidget* parent)
{
    DatDirDialog dialog(dir, parent);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> choose_folder(const QString& title, QWidget* parent)
{
    QFileDialog chooser(parent, title);
    chooser.setObjectName(QStringLiteral("folderChooser"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(chooser.selectedFiles().constFirst()).toStdString();
}

DatDirDialog::DatDirDialog(std::string& dir, QWidget* parent) : QDialog(parent), dir_(dir)
{
    setObjectName(QStringLiteral("datDirDialog"));
    setWindowTitle(QStringLiteral("Location of DAT Files"));
    use_dialog_font(*this);
    use_dialog_style(*this);

    Form form(*this);
    form.open_group(QString());
    form.line(
        QStringLiteral("Unable to locate the Aspen Toolkit files RCUNITS.DAT and RCPROPNU.DAT"));
    QLabel* example =
        form.line(QStringLiteral("Please type in the directory location of these files (eg "
                                 "C:\\Program Files (x86)\\AspenTech\\Aspen Plus "
                                 "V8.4\\Engine\\Toolkit)"));
    form.line(
        QStringLiteral("If you copy these files to the directory where this program is located"));
    form.line(QStringLiteral("you will not see this message again."));
    form.empty_lines(1);
    QHBoxLayout* location = form.row();
    auto* label = new QLabel(QStringLiteral("DAT file location "), this);
    label->setObjectName(QStringLiteral("locationLabel"));
    label->setTextFormat(Qt::PlainText);
    location->addWidget(label);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("location"));
    field_->setMaxLength(kFieldMaxLength); // the directory is not cut
    {
        const QMargins m = field_->textMargins();
        const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field_);
        field_->setFixedWidth(chars_width(*field_, kFieldChars) + m.left() + m.right() + frame +
                              kCursorRoom);
    }
    location->addWidget(field_);
    browse_ = form.button(location, QStringLiteral("Browse"), 6);
    browse_->setObjectName(QStringLiteral("browse"));
    location->addStretch(1);
    form.close_group();
    // The longest line is wider than a small screen at a large scale: there,
    // and only there, it wraps to the width of the location row.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const int room = screen->availableGeometry().width() - 60;
        if (example->sizeHint().width() > room) {
            example->setWordWrap(true);
            example->setFixedWidth(std::min(room, location->sizeHint().width()));
        }
    }

    QHBoxLayout* buttons = form.ok_row(ok_, 6);
    form.blanks(buttons, 3);
    cancel_ = form.button(buttons, QStringLiteral("&Cancel"), 6);
    cancel_->setObjectName(QStringLiteral("cancel"));

    show_dir();
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { dir_ = text.toStdString(); });
    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (check_typed_dir())
            accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void DatDirDialog::show_dir()
{
    // The text is shown as edited: trailing blanks of a padded text are not part of it.
    field_->setText(shown(dir_));
}

void DatDirDialog::browse()
{
    if (auto folder = choose_folder(QStringLiteral("Browse for DAT folder"), this))
        dir_ = std::move(*folder);
    show_dir();
}

bool DatDirDialog::check_typed_dir()
{
    dir_ = field_->text().toStdString();
    const bool found = check_data_dir(dir_);
    show_dir();
    if (!found)
        show_message(1, "DAT files not found in specified location", " ", " ", this);
    return found;
}

} // namespace ui
