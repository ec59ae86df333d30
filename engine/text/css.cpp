#include "engine/text/css.h"

namespace engine::text {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The text without its comments; nullopt when one is left open.
std::optional<std::string> StripComments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  for (std::size_t i = 0; i < css.size();) {
    if (css.compare(i, 2, "/*") == 0) {
      const std::size_t end = css.find("*/", i + 2);
      if (end == std::string_view::npos) return std::nullopt;
      out.push_back(' ');
      i = end + 2;
      continue;
    }
    out.push_back(css[i++]);
  }
  return out;
}

std::string CamelCase(std::string_view name) {
  std::string out;
  bool upper = false;
  for (char c : name) {
    if (c == '-') {
      upper = !out.empty();
      continue;
    }
    out.push_back(upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    upper = false;
  }
  return out;
}

std::string Value(std::string_view v) {
  v = Trim(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

std::optional<std::vector<CssRule>> ParseCss(std::string_view text) {
  const std::optional<std::string> stripped = StripComments(text);
  if (!stripped) return std::nullopt;
  const std::string_view css = *stripped;
  std::vector<CssRule> rules;
  std::size_t i = 0;
  while (true) {
    const std::size_t open = css.find_first_of("{}", i);
    if (open == std::string_view::npos) {
      if (!Trim(css.substr(i)).empty()) return std::nullopt;  // selectors without a block
      return rules;
    }
    if (css[open] == '}') return std::nullopt;
    const std::size_t close = css.find_first_of("{}", open + 1);
    if (close == std::string_view::npos || css[close] == '{') return std::nullopt;

    std::vector<std::pair<std::string, std::string>> properties;
    const std::string_view block = css.substr(open + 1, close - open - 1);
    for (std::size_t d = 0; d <= block.size();) {
      std::size_t semi = block.find(';', d);
      if (semi == std::string_view::npos) semi = block.size();
      const std::string_view decl = Trim(block.substr(d, semi - d));
      d = semi + 1;
      if (decl.empty()) continue;
      const std::size_t colon = decl.find(':');
      if (colon == std::string_view::npos) return std::nullopt;
      const std::string_view name = Trim(decl.substr(0, colon));
      if (name.empty()) return std::nullopt;
      properties.emplace_back(CamelCase(name), Value(decl.substr(colon + 1)));
    }

    const std::string_view selectors = css.substr(i, open - i);
    if (Trim(selectors).empty()) return std::nullopt;
    for (std::size_t s = 0; s <= selectors.size();) {
      std::size_t comma = selectors.find(',', s);
      if (comma == std::string_view::npos) comma = selectors.size();
      const std::string_view name = Trim(selectors.substr(s, comma - s));
      s = comma + 1;
      if (name.empty()) return std::nullopt;
      rules.push_back({std::string(name), properties});
    }
    i = close + 1;
  }
}

}  // namespace engine::text
