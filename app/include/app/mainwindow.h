#pragma once
// The main window: a picture, the File and Help menus and two toolbar
// buttons. It holds no data; it starts conversions and opens the help.

#include "app/conversiondata.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QToolButton;

namespace simdata {
class Toolkit;
}

namespace app {

class ConversionUi;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    /// Conversions read through `conversion` and keep the data directory in `datdir`;
    /// they ask their questions through `ui`, or through the program's dialogs
    /// when `ui` is null.
    MainWindow(ConversionData& conversion, std::string& datdir, ConversionUi* ui = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Action of File > Convert, Ctrl+O and the convert button: runs one
    /// conversion; the window stays open.
    void convert();

    QAction* convertAction() const { return convert_; }
    QAction* exitAction() const { return exit_; }
    QAction* contentsAction() const { return contents_; }
    QAction* aboutAction() const { return about_; }
    QToolButton* convertButton() const { return convert_button_; }
    QToolButton* helpButton() const { return help_button_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    ConversionData& data_;
    std::string& datdir_;
    std::unique_ptr<ConversionUi> own_ui_;
    ConversionUi* ui_;
    QAction* convert_;
    QAction* exit_;
    QAction* contents_;
    QAction* about_;
    QToolButton* convert_button_;
    QToolButton* help_button_;
};

/// Builds and shows the main window over `toolkit`, its conversions keeping the
/// data directory in `datdir`, and runs it until it is closed; returns the
/// event loop's result.
int MAIN_WINDOW(simdata::Toolkit& toolkit, std::string& datdir, BeforeOpen before_open = {});

} // namespace app
