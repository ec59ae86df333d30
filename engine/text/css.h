#pragma once
// Reads the CSS text style sheets are written in: rules of comma-separated
// selectors and a block of `name: value;` declarations, with /* comments */.
// Property names turn from hyphenated to camel case (font-size: fontSize);
// values keep their text, surrounding white space and one pair of quotes removed.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::text {

struct CssRule {
  std::string selector;
  std::vector<std::pair<std::string, std::string>> properties;  // in the order written
};

// One rule per selector, in the order written; nullopt when the text is not
// well formed (a block without selector, an unclosed block or comment, a
// declaration without name or colon).
std::optional<std::vector<CssRule>> ParseCss(std::string_view css);

}  // namespace engine::text
