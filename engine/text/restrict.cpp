#include "engine/text/restrict.h"

namespace engine::text {

bool RestrictAllows(std::u32string_view pattern, char32_t c) {
  bool allowed = !pattern.empty() && pattern[0] == '^';
  bool include = true;
  std::size_t i = 0;
  // The next character of the pattern as itself (after an escape), or none at the end.
  auto literal = [&](char32_t& out) {
    if (i >= pattern.size()) return false;
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    out = pattern[i++];
    return true;
  };
  while (i < pattern.size()) {
    if (pattern[i] == '^') {
      include = !include;
      ++i;
      continue;
    }
    char32_t first = 0;
    if (!literal(first)) break;
    char32_t last = first;
    if (i + 1 < pattern.size() && pattern[i] == '-') {
      ++i;
      literal(last);
    }
    if (c >= first && c <= last) allowed = include;
  }
  return allowed;
}

}  // namespace engine::text
