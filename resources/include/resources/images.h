#pragma once
// The program's pictures and its help text. The pictures are painted when
// asked for, at the resolution of the screen they go to.

#include <QIcon>
#include <QPixmap>

namespace resources {

/// Window icon of the main window, 32 x 32.
QIcon PROG_ICON();
/// Background picture of the main window, 200 x 200 at `dpr` device pixels per pixel.
QPixmap LOGO(qreal dpr = 1.0);
/// Image of the convert button, 28 x 26.
QIcon TBC1_UP();
/// Image of the help button, 24 x 22.
QIcon TB_HELP();
/// Window icon of the help windows.
QIcon HELP_ICON();
/// Icon of the About box.
QIcon BRAXE_ICON();

/// Sizes in pixels at which the pictures are designed.
inline constexpr QSize kProgIconSize{32, 32};
inline constexpr QSize kLogoSize{200, 200};
inline constexpr QSize kConvertButtonSize{28, 26};
inline constexpr QSize kHelpButtonSize{24, 22};
inline constexpr QSize kIconSize{32, 32};

/// Makes the hypertext help "HYPER_HELP" readable under ":/HYPER_HELP/<topic>.html".
/// Call once before the first help window opens.
void register_hyper_help();

} // namespace resources
