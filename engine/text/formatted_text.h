#pragma once
// Text with a format per character, kept as runs of equal format. Paragraphs
// are separated by '\r', as the reference player stores them.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/text/text_format.h"

namespace engine::text {

class FormattedText {
 public:
  struct Run {
    std::size_t start = 0, length = 0;
    TextFormat format;
  };

  const std::u32string& Text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  const std::vector<Run>& Runs() const { return runs_; }

  // The format of character i; past the end, the format of the last one (or `fallback` when empty).
  const TextFormat& FormatAt(std::size_t i, const TextFormat& fallback) const;
  void Append(std::u32string_view text, const TextFormat& format);
  // Replaces [begin, end) with `text` in `format`.
  void Replace(std::size_t begin, std::size_t end, std::u32string_view text, const TextFormat& format);
  // Gives [begin, end) the format `apply` makes from each character's current one.
  template <class F>
  void Restyle(std::size_t begin, std::size_t end, F apply);

 private:
  void Merge();
  std::u32string text_;
  std::vector<Run> runs_;
};

template <class F>
void FormattedText::Restyle(std::size_t begin, std::size_t end, F apply) {
  end = std::min(end, text_.size());
  std::vector<Run> out;
  for (const Run& r : runs_) {
    const std::size_t rEnd = r.start + r.length;
    const std::size_t a = std::max(r.start, begin), b = std::min(rEnd, end);
    if (a >= b) {
      out.push_back(r);
      continue;
    }
    if (r.start < a) out.push_back({r.start, a - r.start, r.format});
    Run mid{a, b - a, r.format};
    apply(mid.format);
    out.push_back(std::move(mid));
    if (b < rEnd) out.push_back({b, rEnd - b, r.format});
  }
  runs_ = std::move(out);
  Merge();
}

// Decodes a string stored in a movie: UTF-8 from SWF 6 on, Windows-1252
// before (invalid UTF-8 bytes read as Windows-1252 too).
std::u32string DecodeMovieString(std::string_view bytes, int swfVersion);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine::text
