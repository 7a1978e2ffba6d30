#pragma once
// Builds a dialog the way its texts are laid out: one element after the other,
// line by line, each line one text height, with empty lines where the dialog
// wants air.

#include <QString>
#include <QStringList>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QIcon;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ui {

class Form {
  public:
    /// Lays out `window` from top to bottom; the window keeps the size of its content.
    explicit Form(QWidget& window);

    /// The layout that further elements go into (the window's, or an open group's).
    QBoxLayout& current();

    /// One line of plain text.
    QLabel* line(const QString& text);
    /// `n` empty lines.
    void empty_lines(int n);
    /// A row of elements side by side, left-aligned.
    QHBoxLayout* row();
    /// A row whose elements are centred.
    QHBoxLayout* centred_row();
    /// A push button `chars` characters wide in `row`.
    QPushButton* button(QHBoxLayout* row, const QString& text, int chars);
    /// The row every dialog ends with: after two empty lines, centred, the
    /// default button "&OK" `chars` characters wide (object name "ok"), put in
    /// `ok`. Further buttons go into the row returned.
    QHBoxLayout* ok_row(QPushButton*& ok, int chars);
    /// Horizontal room for `n` blanks in `row`.
    void blanks(QHBoxLayout* row, int n);

    /// The standard exclamation icon beside the first `icon_lines` of `lines`; the
    /// lines after those start at the left edge, below the icon.
    void icon_beside(int icon_lines, const QStringList& lines);
    /// The same with the information icon instead.
    void information_beside(int icon_lines, const QStringList& lines);

    /// A framed group (with a title at the left of its top edge when `title` is
    /// not empty); elements go into it until close_group().
    void open_group(const QString& title);
    void close_group();

    /// A label showing `icon` at the standard icon size.
    static QLabel* icon_label(QWidget& parent, const QIcon& icon);

  private:
    void beside(const QIcon& icon, const QString& name, int icon_lines, const QStringList& lines);

    QWidget& window_;
    QVBoxLayout* outer_;
    QVBoxLayout* group_ = nullptr;
};

} // namespace ui
