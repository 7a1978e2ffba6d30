#pragma once
// A table whose first columns stay in view when it scrolls sideways: a second
// view over the same model and selection lies over its left edge and shows
// only those columns, scrolling up and down with the table.

#include <QTableView>

namespace viewer {

class FrozenTable : public QTableView {
    Q_OBJECT
  public:
    /// A table of `model` (taken over) whose first `frozen` columns stay in view.
    FrozenTable(QAbstractItemModel* model, int frozen, QWidget* parent = nullptr);

    /// The view that keeps the first columns in view.
    QTableView* frozenView() const { return frozen_; }
    /// Makes every column as wide as its widest text, header included.
    void fitColumns();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

  private:
    int frozenWidth() const;
    void placeFrozen();

    QTableView* frozen_;
    int count_;
    bool ready_ = false; // placeFrozen waits for the constructor
};

} // namespace viewer
