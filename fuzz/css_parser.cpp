// Feeds arbitrary text to the CSS reader and what it reads, as a style sheet,
// to the HTML reader of text fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/text/css.h"
#include "engine/text/formatted_text.h"
#include "engine/text/html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string_view css(reinterpret_cast<const char*>(data), size);
  const auto rules = engine::text::ParseCss(css);
  if (!rules) return 0;
  engine::text::StyleSheet sheet;
  for (const auto& rule : *rules) {
    if (rule.selector.empty()) __builtin_trap();  // every rule names its selector
    engine::text::TextStyle style;
    style.fields = static_cast<std::uint32_t>(rule.properties.size() * 2654435761u);  // some settings on
    style.values.size = static_cast<double>(rule.properties.size());
    sheet.Set(rule.selector, style);
  }
  const std::u32string html = engine::text::DecodeMovieString(css, 8);
  (void)engine::text::ParseHtml(html, {}, true, 8, &sheet);
  return 0;
}
