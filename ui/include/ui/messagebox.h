#pragma once
// The program's plain message box: caption "File Converter Message", the
// exclamation icon, one to three lines and "OK".

#include <QDialog>

#include <string_view>

class QPushButton;

namespace ui {

class MessageBox : public QDialog {
    Q_OBJECT
  public:
    /// `count` lines (1 to 3) of the three blank-padded texts; any other count
    /// shows no icon and no text.
    MessageBox(int count, std::string_view line1, std::string_view line2, std::string_view line3,
               QWidget* parent = nullptr);

    QPushButton* okButton() const { return ok_; }

  private:
    QPushButton* ok_;
};

/// Shows the message box modally; returns when "OK" or the close control closes it.
void MSG_BOX(int count, std::string_view line1, std::string_view line2, std::string_view line3,
             QWidget* parent = nullptr);

} // namespace ui
