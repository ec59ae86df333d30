#pragma once
// Styles of a style sheet as the text engine applies them: each a partial
// format (only the settings the style gives), looked up by selector name
// without regard to case.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/text/text_format.h"

namespace engine::text {

struct TextStyle {
  enum Field : std::uint32_t {
    kFont = 1u << 0,
    kSize = 1u << 1,
    kColor = 1u << 2,
    kBold = 1u << 3,
    kItalic = 1u << 4,
    kUnderline = 1u << 5,
    kAlign = 1u << 6,
    kLeftMargin = 1u << 7,
    kRightMargin = 1u << 8,
    kIndent = 1u << 9,
    kLeading = 1u << 10,
    kBlockIndent = 1u << 11,
    kKerning = 1u << 12,
    kLetterSpacing = 1u << 13,
  };
  TextFormat values;  // the settings named in `fields`
  std::uint32_t fields = 0;

  void ApplyTo(TextFormat& f) const;
  bool operator==(const TextStyle&) const = default;
};

class StyleSheet {
 public:
  void Set(std::string_view name, const TextStyle& style) { styles_[Key(name)] = style; }
  void Remove(std::string_view name) { styles_.erase(Key(name)); }
  void Clear() { styles_.clear(); }
  // The style of a selector ("p", ".note"); nullptr when there is none.
  const TextStyle* Find(std::string_view name) const;
  bool Empty() const { return styles_.empty(); }

 private:
  static std::string Key(std::string_view name);
  std::map<std::string, TextStyle, std::less<>> styles_;
};

}  // namespace engine::text
