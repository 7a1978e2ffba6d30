#include "frozentable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace viewer {

namespace {

// The room an item view leaves on each side of a cell's text before it elides.
int text_margin(const QWidget& view)
{
    return view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
}

} // namespace

FrozenTable::FrozenTable(QAbstractItemModel* model, int frozen, QWidget* parent)
    : QTableView(parent), frozen_(new QTableView(this)), count_(frozen)
{
    setModel(model);
    model->setParent(this);
    setWordWrap(false);
    // Should a column be made narrower than its text, the text loses its
    // middle, never its end: an exponent stays readable.
    setTextElideMode(Qt::ElideMiddle);
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    verticalHeader()->setVisible(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    frozen_->setObjectName(QStringLiteral("frozenColumns"));
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setWordWrap(false);
    frozen_->setTextElideMode(Qt::ElideMiddle);
    frozen_->verticalHeader()->setVisible(false);
    frozen_->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    for (int c = count_; c < model->columnCount(); ++c)
        frozen_->setColumnHidden(c, true);
    viewport()->stackUnder(frozen_);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (column < count_) {
                    frozen_->setColumnWidth(column, size);
                    placeFrozen();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    frozen_->show();
    ready_ = true;
    placeFrozen();
}

void FrozenTable::fitColumns()
{
    const QAbstractItemModel* m = model();
    const QFontMetrics cells(font());
    const QFontMetrics heads(horizontalHeader()->font());
    const int margin = 2 * text_margin(*this) + 2;
    const int head_margin =
        2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 8;
    for (int c = 0; c < m->columnCount(); ++c) {
        int width =
            heads.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + head_margin;
        // Only the longest texts can be the widest: digits, signs and the
        // exponent differ little in width, a few characters' worth at most.
        QList<QString> texts;
        qsizetype longest = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            texts << m->index(r, c).data().toString();
            longest = std::max(longest, texts.back().size());
        }
        for (const QString& t : texts)
            if (t.size() + 3 >= longest)
                width = std::max(width, cells.horizontalAdvance(t) + margin);
        setColumnWidth(c, width);
    }
}

int FrozenTable::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < count_ && c < model()->columnCount(); ++c)
        width += columnWidth(c);
    return width;
}

void FrozenTable::placeFrozen()
{
    if (!ready_)
        return;
    frozen_->setGeometry(frameWidth(), frameWidth(), frozenWidth() + 1,
                         viewport()->height() + horizontalHeader()->height());
}

void FrozenTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
}

void FrozenTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

QModelIndex FrozenTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // A cell moved to by the keys is not left behind the columns kept in view.
    if (action == MoveLeft && current.column() >= count_ &&
        visualRect(current).left() < frozenWidth()) {
        const int shift = visualRect(current).left() - frozenWidth();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
    }
    return current;
}

void FrozenTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The columns kept in view need no sideways scrolling; up and down they follow.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < count_)
        horizontalScrollBar()->setValue(sideways);
}

} // namespace viewer
