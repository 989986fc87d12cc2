#pragma once
// The program's icon and the main frame's toolbar pictures, drawn in code: the ICF toolbar's
// seventeen 40 x 40 buttons in normal, hot and disabled strips (bitmaps 287,
// 288, 289) and the top toolbar's ten 57 x 15 buttons (bitmap 294).

#include <QIcon>
#include <QImage>

namespace orv {

inline constexpr int kBitmapIcfToolbar = 287;
inline constexpr int kBitmapIcfToolbarHot = 288;
inline constexpr int kBitmapIcfToolbarDisabled = 289;
inline constexpr int kBitmapTopToolbar = 294;

inline constexpr int kIcfButtonSize = 40;
inline constexpr int kIcfImageCount = 17;
inline constexpr int kTopButtonWidth = 57;
inline constexpr int kTopButtonHeight = 15;
inline constexpr int kTopImageCount = 10;

// Images of the top toolbar's online button.
inline constexpr int kOnlineImageNoLink = 3;
inline constexpr int kOnlineImageOffline = 8;
inline constexpr int kOnlineImageOnline = 9;

// Registers the four strips with the bitmap resources (once).
void RegisterToolbarArtwork();

// Image `index` of the ICF strips: normal, hot (active) and disabled modes.
QIcon IcfToolbarIcon(int index);
// Image `index` of the top toolbar strip (disabled mode drawn grey).
QIcon TopToolbarIcon(int index);

// The program's own icon (a red dial on a dark tile), drawn at `size` pixels;
// the same picture as src/resources/orvane-efi.svg, which is installed for
// the desktop.
QImage DrawProgramIcon(int size);
// The icon at the sizes window managers ask for.
QIcon ProgramIcon();

}  // namespace orv
