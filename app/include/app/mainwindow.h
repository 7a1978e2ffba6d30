#pragma once
// The main window: a picture, the File and Help menus and two toolbar
// buttons. It holds no data; it starts conversions and opens the help.

#include "conversion/session.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QToolButton;

namespace app {

class Dialogs;
class Viewing;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    /// Conversions read through `session` and keep the data directory in `datdir`;
    /// they ask their questions through `dialogs`, or through the program's own
    /// when `dialogs` is null.
    MainWindow(conversion::Session& session, std::string& datdir, Dialogs* dialogs = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Action of File > Convert, Ctrl+O and the convert button: runs one
    /// conversion; the window stays open.
    void convert();

    QAction* convertAction() const { return convert_; }
    QAction* exitAction() const { return exit_; }
    QAction* contentsAction() const { return contents_; }
    QAction* aboutAction() const { return about_; }
    QAction* licencesAction() const { return licences_; }
    QToolButton* convertButton() const { return convert_button_; }
    QToolButton* helpButton() const { return help_button_; }
    Viewing* viewing() const { return viewing_; }

    /// A column data file opens a viewer; any other file starts a conversion
    /// that reads it instead of asking for a simulation file.
    void openFile(const QString& path);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    conversion::Session& session_;
    std::string& datdir_;
    std::unique_ptr<Dialogs> own_dialogs_;
    Dialogs* dialogs_;
    std::optional<std::string> dropped_; // the simulation file the next conversion reads
    Viewing* viewing_;
    QAction* convert_;
    QAction* exit_;
    QAction* contents_;
    QAction* licences_;
    QAction* about_;
    QToolButton* convert_button_;
    QToolButton* help_button_;
};

/// Builds and shows the main window over `session`, its conversions keeping the
/// data directory in `datdir`, and runs it until it is closed; returns the
/// event loop's result. `file`, when given, is opened as by
/// MainWindow::openFile once the window shows.
int run_main_window(conversion::Session& session, std::string& datdir, const QString& file = {});

} // namespace app
