#pragma once
// The third-party notices: every library of others that the program is built
// with, its licence and its copyright notices, as the packages install them
// beside the read-me.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ui {

class LicencesBox : public QDialog {
    Q_OBJECT
  public:
    explicit LicencesBox(QWidget* parent = nullptr);

    QPlainTextEdit* text() const { return text_; }
    QPushButton* okButton() const { return ok_; }

  private:
    QPlainTextEdit* text_;
    QPushButton* ok_;
};

/// The notices' text as the program holds it.
QString third_party_notices();

/// Shows the notices modally; returns when the window is closed.
void show_licences(QWidget* parent = nullptr);

} // namespace ui
