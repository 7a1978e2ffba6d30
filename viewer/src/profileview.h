#pragma once
// The profile charts of a column: each quantity against the stage, stage 1 at
// the top, with the feed and product stages marked, and the chooser of the
// components whose mole fractions are plotted.

#include "colfile/reader.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPainter;

namespace viewer {

class LegendWidget;
class PlotWidget;

class ProfileView : public QWidget {
    Q_OBJECT
  public:
    /// Components plotted when a column is opened: the first ones, up to this many.
    static constexpr int kDefaultComponents = 10;

    ProfileView(const colfile::ColumnFile& column, QWidget* parent = nullptr);

    QList<PlotWidget*> charts() const { return charts_; }
    QList<int> shownComponents() const;
    void setShownComponents(const QList<int>& positions);
    QListWidget* chooser() const { return chooser_; }
    /// The area that holds the charts, without the chooser: what is saved and copied.
    QWidget* chartArea() const { return chart_area_; }
    /// Paints the chart area as it is laid out, each chart clipped to its own
    /// place, below `heading` lines; the size that takes.
    QSize paintCharts(QPainter* painter, const QStringList& heading) const;

  private:
    void plotCompositions();

    const colfile::ColumnFile& column_;
    QList<PlotWidget*> charts_;
    PlotWidget* liquid_ = nullptr;
    PlotWidget* vapour_ = nullptr;
    LegendWidget* legend_ = nullptr; // of both composition charts
    QLabel* caption_ = nullptr;
    QListWidget* chooser_;
    QWidget* chart_area_;
};

} // namespace viewer
