#include "engine/data/loaded_text.h"

#include <algorithm>

namespace engine::data {

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  AppendUtf8Unchecked(out, cp);
}

void AppendUtf8Unchecked(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string DecodeLenientUtf8(std::string_view bytes) {
  static constexpr std::uint32_t kOffsets[] = {0, 0x3080, 0xE2080, 0x3C82080};
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    if (b0 < 0x80) {
      out += static_cast<char>(b0);
      ++i;
      continue;
    }
    const std::size_t trailing = b0 >= 0xF8 ? 0 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    if (trailing > 0 && i + trailing >= bytes.size()) break;  // a character the end cuts short is dropped
    if (trailing == 0) {
      AppendUtf8(out, b0);
      ++i;
      continue;
    }
    // Signed sums: a "continuation" byte below 0x80 pulls the value down; a sum
    // of zero or less (no character, or NUL, which would end a script string) is U+FFFD.
    std::int64_t value = 0;
    for (std::size_t k = 0; k <= trailing; ++k) value = (value << 6) + static_cast<std::uint8_t>(bytes[i + k]);
    value -= kOffsets[trailing];
    AppendUtf8(out, value <= 0 ? 0xFFFDu : static_cast<std::uint32_t>(std::min<std::int64_t>(value, 0x110000)));
    i += trailing + 1;
  }
  return out;
}

std::string DecodeLoadedText(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  if (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    const bool little = bytes[0] == 0xFF;
    std::string out;
    out.reserve(n);
    for (std::size_t i = 2; i + 1 < n; i += 2) {
      const auto unit = [&](std::size_t at) -> std::uint32_t {
        return little ? bytes[at] | (bytes[at + 1] << 8) : (bytes[at] << 8) | bytes[at + 1];
      };
      std::uint32_t cp = unit(i);
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < n) {
        const std::uint32_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      AppendUtf8(out, cp);
    }
    return out;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), n);
  if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) text.remove_prefix(3);
  return DecodeLenientUtf8(text);
}

}  // namespace engine::data
