#pragma once
// One font and one look for the program's dialogs, and sizes measured in
// characters of a widget's font.

#include <QString>

#include <string_view>

class QWidget;
class QPushButton;

namespace ui {

/// The dialog font's scale: the single-precision number nearest 50/51, widened.
inline constexpr double kFontSizeFactor = static_cast<double>(0.98039216f);

/// Gives `window` the standard dialog font with its size scaled by kFontSizeFactor.
void use_dialog_font(QWidget& window);

/// Gives `window` the thin three-dimensional look: framed groups drawn as a
/// one-pixel sunken panel.
void use_dialog_style(QWidget& window);

/// Width in pixels of `chars` average characters of `w`'s font.
int chars_width(const QWidget& w, int chars);

/// Makes `button` `chars` characters wide, plus room for its bevel.
void set_button_chars(QPushButton& button, int chars);

/// The extra width set_button_chars adds to the characters.
int button_padding(const QWidget& button);

/// A blank-padded text as shown: without its trailing blanks (leading blanks kept).
QString shown(std::string_view text);

} // namespace ui
