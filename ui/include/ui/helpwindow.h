#pragma once
// The hypertext help: topics in HTML with links between them, each call
// opening a help window of its own beside the program's other windows.

#include <QMainWindow>
#include <QStringList>

#include <string_view>

class QAction;
class QMenu;
class QTextBrowser;

namespace ui {

class HelpWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit HelpWindow(const QString& topic, QWidget* parent = nullptr);

    /// Shows `topic` in this window.
    void show_topic(const QString& topic);
    /// The topic shown now ("CONTENTS", "COL_SELBLOCK", ...).
    QString topic() const;
    /// The topics shown so far in this window, in the order first shown.
    QStringList history() const { return history_; }

    QTextBrowser* browser() const { return browser_; }
    QAction* exitAction() const { return exit_; }
    QAction* backAction() const { return back_; }
    QMenu* historyMenu() const { return history_menu_; }

  private:
    void remember_topic();
    void fill_history_menu();

    QTextBrowser* browser_;
    QAction* exit_;
    QAction* back_;
    QMenu* history_menu_;
    QStringList history_;
    QStringList titles_;
};

/// Opens a new help window at `topic` (trailing blanks ignored) and returns at
/// once; the window deletes itself when closed. It opens centred over the
/// window of `over` (the active window when null), and wholly on the screen.
HelpWindow* open_help_window(std::string_view topic, QWidget* over = nullptr);

/// Puts `window` centred over `over` (the screen's middle when null), shrunk
/// to the screen where it is larger and moved in from any edge it crosses.
void place_over(QWidget& window, const QWidget* over);

/// Action of the main window's Help > Contents and help button: opens a help
/// window at "CONTENTS".
void open_help_contents(QWidget* over = nullptr);

/// Closes every open help window (they end with the main window).
void close_help_windows();

/// The resource address of a help topic.
QString help_topic_url(const QString& topic);

} // namespace ui
