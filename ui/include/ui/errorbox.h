#pragma once
// The box that shows a numbered failure with its text from the message
// catalogue. It keeps the platform's font and frame and sets no caption.

#include <QDialog>

#include <cstdint>

class QPushButton;

namespace ui {

class ErrorBox : public QDialog {
    Q_OBJECT
  public:
    explicit ErrorBox(std::int32_t number, QWidget* parent = nullptr);

    QPushButton* okButton() const { return ok_; }

  private:
    QPushButton* ok_;
};

/// Shows the message of `number` modally; a number without text gets the
/// fallback message naming it. Returns when the box is closed.
void REPERRX(std::int32_t number, QWidget* parent = nullptr);

} // namespace ui
