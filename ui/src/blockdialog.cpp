#include "ui/blockdialog.h"

#include "form.h"
#include "ui/helpwindow.h"
#include "ui/style.h"

#include "simdata/blockentry.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace ui {

namespace {
// The block list: at least 25 characters wide and 6 entries high; it opens
// with room for 15 entries and grows with the dialog.
constexpr int kListChars = 25;
constexpr int kListRows = 6;
constexpr int kOpeningRows = 15;
const QString kSizeKey = QStringLiteral("blockDialog/size");
} // namespace

int trimmed_length(std::string_view text)
{
    const auto last = text.find_last_not_of(std::string_view(" \0", 2));
    return last == std::string_view::npos ? 1 : static_cast<int>(last) + 1;
}

QString block_entry(std::string_view name, std::string_view type, std::string_view full_name,
                    std::string_view mark)
{
    return QString::fromStdString(simdata::block_entry(name, type, full_name, mark));
}

BlockDialog::BlockDialog(int count, const std::vector<std::string>& names,
                         const std::vector<std::string>& types, QWidget* parent,
                         const std::vector<std::string>& full_names, int preselected,
                         const std::vector<std::string>& marks)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    // A dialog to resize, not to maximise: it has no maximise button.
    setObjectName(QStringLiteral("blockDialog"));
    setWindowTitle(QStringLiteral("Select Block"));
    use_dialog_font(*this);
    use_dialog_style(*this);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName(QStringLiteral("helpKey"));
    connect(f1, &QShortcut::activated, this, [this] { open_help(); });

    Form form(*this);
    form.line(QStringLiteral("Select column for export."));
    form.empty_lines(1);

    form.open_group(QStringLiteral("Available Blocks"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("blocks"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(count, 0)), names.size(), types.size()});
    for (std::size_t i = 0; i < n; ++i)
        list_->addItem(block_entry(names[i], types[i],
                                   i < full_names.size() ? full_names[i] : std::string(),
                                   i < marks.size() ? marks[i] : std::string()));
    {
        // At least 25 characters wide, and as wide as the longest entry with
        // its full name, as far as the screen allows: no entry is cut.
        const int frame = 2 * list_->frameWidth();
        const int row = n > 0 ? list_->sizeHintForRow(0) : list_->fontMetrics().height();
        const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
        int text = chars_width(*list_, kListChars);
        for (int i = 0; i < list_->count(); ++i)
            text = std::max(text, list_->fontMetrics().horizontalAdvance(list_->item(i)->text()) +
                                      2 * list_->spacing() + 8);
        int room = 1 << 20;
        if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            room = screen->availableGeometry().width() * 9 / 10 - 4 * frame - scroll;
        list_->setTextElideMode(Qt::ElideNone);
        list_->setHorizontalScrollBarPolicy(text > room ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
        list_->setMinimumSize(std::min(text, room) + scroll + frame, kListRows * row + frame);
        opening_rows_ = std::min(std::max(list_->count(), kListRows), kOpeningRows) - kListRows;
        opening_rows_ *= row;
    }
    form.current().addWidget(list_);
    form.close_group();
    // The list takes whatever room the dialog is given beyond its least size.
    if (auto* outer = qobject_cast<QBoxLayout*>(layout()))
        outer->setStretchFactor(list_->parentWidget(), 1);

    QHBoxLayout* buttons = form.ok_row(ok_, 6);
    form.blanks(buttons, 6);
    cancel_ = form.button(buttons, QStringLiteral("&Cancel"), 6);
    cancel_->setObjectName(QStringLiteral("cancel"));
    form.blanks(buttons, 6);
    help_ = form.button(buttons, QStringLiteral("&Help"), 6);
    help_->setObjectName(QStringLiteral("help"));

    // Resizable from its least size up: it opens with room for 15 entries
    // (fewer when there are fewer), or at the size it was left at, within
    // the screen.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    QSize size = minimumSizeHint() + QSize(0, opening_rows_);
    const QSize kept = QSettings().value(kSizeKey).toSize();
    if (kept.isValid())
        size = kept;
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size.expandedTo(minimumSizeHint()));

    if (list_->count() > 0)
        list_->setCurrentRow(preselected >= 1 && preselected <= list_->count() ? preselected - 1
                                                                               : 0);
    else
        ok_->setEnabled(false);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { open_help(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        list_->setCurrentItem(item);
        accept();
    });
}

void BlockDialog::done(int result)
{
    QSettings().setValue(kSizeKey, size());
    QDialog::done(result);
}

int BlockDialog::selection() const
{
    return list_->currentRow() + 1;
}

void BlockDialog::open_help()
{
    open_help_window("COL_SELBLOCK", this);
}

bool choose_block(int count, const std::vector<std::string>& names,
                  const std::vector<std::string>& types, int& selection, QWidget* parent,
                  const std::vector<std::string>& full_names, const std::vector<std::string>& marks)
{
    BlockDialog dialog(count, names, types, parent, full_names, selection, marks);
    selection = 1;
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const int result = dialog.exec();
    if (dialog.list()->currentRow() >= 0)
        selection = dialog.selection();
    return result == QDialog::Accepted && dialog.list()->count() > 0;
}

} // namespace ui
