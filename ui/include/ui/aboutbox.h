#pragma once
// The About box: the program's name and version, its maker and how to reach
// them, and the simulator's trade mark.

#include <QDialog>

class QPushButton;

namespace ui {

class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);

    QPushButton* okButton() const { return ok_; }

  private:
    QPushButton* ok_;
};

/// Shows the About box modally; returns when it is closed.
void show_about(QWidget* parent = nullptr);

} // namespace ui
