#pragma once
// A window that shows one column data file: its profiles plotted against the
// stage (stage 1 at the top, as a column is drawn), a table of every stage
// value, a table of the feeds and products, and the file's header. Any number
// of viewers may be open at once; each one owns its column.

#include "colfile/reader.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class QAction;
class QListWidget;
class QTabWidget;
class QTableView;

namespace viewer {

class PlotWidget;
class ProfileView;

class ColumnViewer : public QMainWindow {
    Q_OBJECT
  public:
    /// A viewer of `column`, read from `path` (shown in the title and used as
    /// the folder the export choosers start in).
    ColumnViewer(colfile::ColumnFile column, const QString& path, QWidget* parent = nullptr);
    ~ColumnViewer() override;

    /// Reads the file at `path` and returns a new viewer of it, not yet shown,
    /// deleted when it is closed. Returns null and sets `error` ("line N: what
    /// was wrong") when the file cannot be read.
    static ColumnViewer* open(const QString& path, QWidget* parent, QString* error);

    const colfile::ColumnFile& column() const { return column_; }
    QString path() const { return path_; }

    /// The profile charts, in the order they are laid out.
    QList<PlotWidget*> charts() const;
    /// Positions (0-based) of the components whose mole fractions are plotted.
    QList<int> shownComponents() const;
    /// Plots the mole fractions of the components at `positions`.
    void setShownComponents(const QList<int>& positions);

    /// Writes the stage table (stream table) as CSV; false when it cannot be written.
    bool exportStages(const QString& file) const;
    bool exportStreams(const QString& file) const;
    /// What File > Export does once the file is chosen: writes the stage
    /// (stream) table to `file` and says so in the status bar, or says in a
    /// message that it could not be written. Returns whether it was written.
    bool exportTableTo(bool stages, const QString& file);
    /// Saves the charts as one picture headed by the file and the column, SVG
    /// when `file` ends in ".svg" and the program can write SVG, PNG otherwise.
    bool savePlots(const QString& file) const;
    /// Whether this build writes SVG drawings.
    static bool canSaveSvg();
    /// Puts the selected cells of the table in view on the clipboard, tab
    /// separated, below the headers of their columns; on the profiles the
    /// picture of the charts.
    void copySelection() const;

    QTabWidget* tabs() const { return tabs_; }
    QTableView* stageTable() const { return stage_table_; }
    QTableView* streamTable() const { return stream_table_; }
    QListWidget* componentChooser() const;

  private:
    void exportTable(bool stages);
    void savePlotsAs();

    colfile::ColumnFile column_;
    QString path_;
    QTabWidget* tabs_;
    ProfileView* profiles_;
    QTableView* stage_table_;
    QTableView* stream_table_;
};

} // namespace viewer
