#include "engine/text/formatted_text.h"

#include <algorithm>

namespace engine::text {

const TextFormat& FormattedText::FormatAt(std::size_t i, const TextFormat& fallback) const {
  if (runs_.empty()) return fallback;
  for (const Run& r : runs_) {
    if (i < r.start + r.length) return r.format;
  }
  return runs_.back().format;
}

void FormattedText::Append(std::u32string_view text, const TextFormat& format) {
  Replace(text_.size(), text_.size(), text, format);
}

void FormattedText::Replace(std::size_t begin, std::size_t end, std::u32string_view text, const TextFormat& format) {
  begin = std::min(begin, text_.size());
  end = std::clamp(end, begin, text_.size());
  const std::size_t removed = end - begin;
  std::vector<Run> out;
  bool inserted = false;
  auto insert = [&] {
    if (!inserted && !text.empty()) out.push_back({begin, text.size(), format});
    inserted = true;
  };
  for (const Run& r : runs_) {
    const std::size_t rEnd = r.start + r.length;
    if (rEnd <= begin) {
      out.push_back(r);
      continue;
    }
    if (r.start < begin) out.push_back({r.start, begin - r.start, r.format});
    if (r.start >= end || rEnd > end) {
      insert();
      const std::size_t from = std::max(r.start, end);
      if (rEnd > from) out.push_back({from - removed + text.size(), rEnd - from, r.format});
    }
  }
  insert();
  text_.replace(begin, removed, text);
  std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
  runs_ = std::move(out);
  Merge();
}

void FormattedText::Merge() {
  std::vector<Run> out;
  for (Run& r : runs_) {
    if (r.length == 0) continue;
    if (!out.empty() && out.back().format == r.format && out.back().start + out.back().length == r.start) {
      out.back().length += r.length;
    } else {
      out.push_back(std::move(r));
    }
  }
  runs_ = std::move(out);
}

namespace {

// Windows-1252 bytes 0x80-0x9F; the rest map to the same code point.
constexpr char32_t kCp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

char32_t FromCp1252(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kCp1252[c - 0x80] : c; }

}  // namespace

std::u32string DecodeMovieString(std::string_view bytes, int swfVersion) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (swfVersion < 6 || c < 0x80) {
      out.push_back(FromCp1252(c));
      ++i;
      continue;
    }
    const int n = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    char32_t cp = n == 4 ? c & 0x07 : n == 3 ? c & 0x0F : c & 0x1F;
    bool ok = n > 0 && i + n <= bytes.size();
    for (int k = 1; ok && k < n; ++k) {
      const auto cc = static_cast<unsigned char>(bytes[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF) {
      out.push_back(FromCp1252(c));
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine::text
