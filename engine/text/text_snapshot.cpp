#include "engine/text/text_snapshot.h"

#include <algorithm>
#include <cmath>

namespace engine::text {
namespace {

char32_t Fold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

std::pair<std::size_t, std::size_t> TextSnapshot::Range(double start, double end) const {
  const double n = static_cast<double>(text_.size());
  auto clamp = [&](double v) { return static_cast<std::size_t>(std::isnan(v) ? 0 : std::clamp(v, 0.0, n)); };
  const std::size_t b = clamp(start), e = clamp(end);
  return {b, std::max(b, e)};
}

int TextSnapshot::Find(double from, std::u32string_view needle, bool caseSensitive) const {
  if (needle.empty() || std::isnan(from) || from < 0 || from >= static_cast<double>(text_.size())) return -1;
  for (std::size_t i = static_cast<std::size_t>(from); i + needle.size() <= text_.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < needle.size() && match; ++k) {
      const char32_t a = text_[i + k], b = needle[k];
      match = caseSensitive ? a == b : Fold(a) == Fold(b);
    }
    if (match) return static_cast<int>(i);
  }
  return -1;
}

std::u32string TextSnapshot::Slice(double start, double end) const {
  const auto [b, e] = Range(start, end);
  return text_.substr(b, e - b);
}

void TextSnapshot::Select(double start, double end, bool on) {
  const auto [b, e] = Range(start, end);
  for (std::size_t i = b; i < e; ++i) selected_[i] = on;
}

bool TextSnapshot::AnySelected(double start, double end) const {
  const auto [b, e] = Range(start, end);
  return std::any_of(selected_.begin() + static_cast<std::ptrdiff_t>(b),
                     selected_.begin() + static_cast<std::ptrdiff_t>(e), [](bool s) { return s; });
}

std::u32string TextSnapshot::SelectedText() const {
  std::u32string out;
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (selected_[i]) out.push_back(text_[i]);
  return out;
}

std::u32string StaticTextCharacters(const swf::StaticText& text,
                                    const std::function<const std::vector<std::uint16_t>*(std::uint16_t)>& codes) {
  std::u32string out;
  const std::vector<std::uint16_t>* font = nullptr;
  for (const swf::TextRecord& record : text.records) {
    if (record.fontId) font = codes(*record.fontId);
    if (!font) continue;
    for (const swf::GlyphEntry& g : record.glyphs) {
      if (g.index < font->size()) out.push_back((*font)[g.index]);
    }
  }
  return out;
}

}  // namespace engine::text
