#pragma once
// The handheld's colours and metrics (pixels at 96 dpi; Canvas::Scale converts).
#include "platform/paint/canvas.h"

namespace platform::paint::theme {

inline constexpr Color kDesktop = Color::Rgb(0x3A6EA5);
inline constexpr Color kWindow = Color::Rgb(0xFFFFFF);
inline constexpr Color kText = Color::Rgb(0x000000);
inline constexpr Color kGrayText = Color::Rgb(0x808080);
inline constexpr Color kTaskBar = Color::Rgb(0x10245A);
inline constexpr Color kTaskBarText = Color::Rgb(0xFFFFFF);
inline constexpr Color kMenuBar = Color::Rgb(0x3C5A96);
inline constexpr Color kMenuBarText = Color::Rgb(0xFFFFFF);
inline constexpr Color kMenuBarLine = Color::Rgb(0x8CA0C8);
inline constexpr Color kPressed = Color::Rgb(0x1E3C78);
inline constexpr Color kChecked = Color::Rgb(0x6E8CC8);
inline constexpr Color kFace = Color::Rgb(0xE6E6E6);
inline constexpr Color kBorder = Color::Rgb(0x6E6E6E);
inline constexpr Color kHighlight = Color::Rgb(0x316AC5);
inline constexpr Color kHighlightText = Color::Rgb(0xFFFFFF);
inline constexpr Color kCaption = Color::Rgb(0x0A246A);
inline constexpr Color kOtherProgram = Color::Rgb(0xD8D8D8);

inline constexpr double kPoints = 8;         // the device's text size
inline constexpr double kCaptionPoints = 9;  // dialog captions and the task bar, bold
inline constexpr int kCaptionHeight = 22;    // a dialog's caption line under the task bar
inline constexpr int kMenuItemHeight = 20;
inline constexpr int kMenuPadding = 8;
inline constexpr int kMenuMarkWidth = 14;
inline constexpr int kSeparatorHeight = 7;
inline constexpr int kToolButtonPad = 8;
inline constexpr int kToolSeparator = 6;
inline constexpr int kSoftKeyPad = 10;
inline constexpr int kTrackThumbWidth = 10;

}  // namespace platform::paint::theme
