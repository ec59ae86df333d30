#pragma once
// The format of a character and of its paragraph, every field set, in the
// units ActionScript's TextFormat uses: pixels for sizes, margins, indents,
// leading and letter spacing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "swf/records/geometry.h"
#include "swf/records/text.h"

namespace engine::text {

using swf::TextAlign;

// An alignment's name as scripts and HTML write it, in lower case ("left" ...).
inline const char* AlignName(TextAlign a) {
  switch (a) {
    case TextAlign::Right:
      return "right";
    case TextAlign::Center:
      return "center";
    case TextAlign::Justify:
      return "justify";
    default:
      return "left";
  }
}

// The alignment a lower-case name gives; none for any other text.
inline std::optional<TextAlign> ParseAlign(std::string_view name) {
  for (TextAlign a : {TextAlign::Left, TextAlign::Right, TextAlign::Center, TextAlign::Justify})
    if (name == AlignName(a)) return a;
  return std::nullopt;
}

struct TextFormat {
  // Character format.
  std::string font = "Times New Roman";
  double size = 12;
  swf::Rgba color{0, 0, 0, 255};
  bool bold = false, italic = false, underline = false;
  std::string url, target;
  double letterSpacing = 0;
  bool kerning = false;
  // Paragraph format (the first character of a paragraph decides).
  TextAlign align = TextAlign::Left;
  double leftMargin = 0, rightMargin = 0, indent = 0, blockIndent = 0, leading = 0;
  bool bullet = false;
  std::vector<int> tabStops;

  bool operator==(const TextFormat&) const = default;
};

}  // namespace engine::text
