#pragma once
// The static text of a clip as TextSnapshot reads it: the characters of its
// DefineText children, by depth, taken when the snapshot is made, with a
// selected flag per character.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "swf/records/text.h"

namespace engine::text {

class TextSnapshot {
 public:
  explicit TextSnapshot(std::u32string text) : text_(std::move(text)), selected_(text_.size(), false) {}

  std::size_t Count() const { return text_.size(); }
  // The first index from `from` on where `needle` starts; -1 for none, an
  // empty needle or a negative start.
  int Find(double from, std::u32string_view needle, bool caseSensitive) const;
  // Characters [start, end), clamped to the text.
  std::u32string Slice(double start, double end) const;
  void Select(double start, double end, bool on);
  // Whether any character of [start, end) is selected.
  bool AnySelected(double start, double end) const;
  std::u32string SelectedText() const;

 private:
  std::pair<std::size_t, std::size_t> Range(double start, double end) const;
  std::u32string text_;
  std::vector<bool> selected_;
};

// The characters a DefineText's glyphs show, through each record's font:
// `codes` gives a font's character code per glyph (null for an unknown font,
// whose glyphs are skipped).
std::u32string StaticTextCharacters(const swf::StaticText& text,
                                    const std::function<const std::vector<std::uint16_t>*(std::uint16_t)>& codes);

}  // namespace engine::text
