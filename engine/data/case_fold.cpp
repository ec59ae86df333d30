#include "engine/data/case_fold.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "engine/data/loaded_text.h"

namespace engine::data {
namespace {

// Reads one UTF-8 sequence at `at`; false when the bytes there are not one.
bool ReadCodePoint(std::string_view s, std::size_t at, std::uint32_t& cp, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  if (b0 < 0x80) {
    cp = b0;
    len = 1;
    return true;
  }
  if (b0 >= 0xC2 && b0 < 0xE0)
    len = 2;
  else if (b0 >= 0xE0 && b0 < 0xF0)
    len = 3;
  else if (b0 >= 0xF0 && b0 < 0xF5)
    len = 4;
  else
    return false;
  if (at + len > s.size()) return false;
  cp = b0 & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  return true;
}

bool InOldTables(UChar32 c) {
  UVersionInfo age;
  u_charAge(c, age);
  return age[0] < 3 || (age[0] == 3 && age[1] <= 2);
}

std::uint32_t LowerCodePoint(std::uint32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  const auto c = static_cast<UChar32>(cp);
  if (!InOldTables(c)) return cp;
  const UChar32 lower = u_tolower(c);
  return InOldTables(lower) ? static_cast<std::uint32_t>(lower) : cp;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t cp = 0;
    std::size_t len = 1;
    if (!ReadCodePoint(text, at, cp, len)) {
      out += text[at++];
      continue;
    }
    AppendUtf8Unchecked(out, LowerCodePoint(cp));
    at += len;
  }
  return out;
}

bool SameFolded(std::string_view a, std::string_view b) { return a == b || FoldCase(a) == FoldCase(b); }

}  // namespace engine::data
