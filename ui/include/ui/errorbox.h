#pragma once
// The box that shows a numbered failure with its text from the message
// catalogue. It keeps the platform's font and frame; its caption names the
// number ("Message 30111"), so that the help's list of numbered messages can
// be found from it.

#include <QDialog>

#include <QString>

#include <cstdint>

class QPushButton;

namespace ui {

class ErrorBox : public QDialog {
    Q_OBJECT
  public:
    /// `detail`, when not empty, is the toolkit's own one-line reason, shown
    /// below the fixed lines.
    explicit ErrorBox(std::int32_t number, const QString& detail = {}, QWidget* parent = nullptr);

    QPushButton* okButton() const { return ok_; }

  private:
    QPushButton* ok_;
};

/// Shows the message of `number` modally; a number without text gets the
/// fallback message naming it. Returns when the box is closed.
void show_error(std::int32_t number, QWidget* parent = nullptr);
/// The same with the toolkit's reason below the fixed lines.
void show_error(std::int32_t number, const QString& detail, QWidget* parent = nullptr);

} // namespace ui
