#include "apps/tavlo-sim/script_syntax.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "platform/text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Builds a decoded text in both of its forms at once. Bytes (literal or \xHH) are gathered and decoded as UTF-8
// together for the wide form; 16-bit units (\uHHHH) are gathered and encoded together for the byte form, so that
// a surrogate pair given as two escapes becomes one character.
class TextBuilder {
 public:
  void Byte(char c) {
    FlushUnits();
    bytes_ += c;
    pendingBytes_ += c;
  }
  void Unit(char16_t u) {
    FlushBytes();
    text_ += u;
    pendingUnits_ += u;
  }
  WString TakeText() {
    FlushBytes();
    return std::move(text_);
  }
  std::string TakeBytes() {
    FlushUnits();
    return std::move(bytes_);
  }

 private:
  void FlushBytes() {
    text_ += FromUtf8(pendingBytes_);
    pendingBytes_.clear();
  }
  void FlushUnits() {
    bytes_ += ToUtf8(pendingUnits_);
    pendingUnits_.clear();
  }

  WString text_;
  std::string bytes_;
  std::string pendingBytes_;
  WString pendingUnits_;
};

struct Decoded {
  WString text;
  std::string bytes;
  std::size_t after = 0;  // index just past the closing quote
};

// Decodes the double-quoted string whose opening quote is at line[open].
std::optional<Decoded> DecodeQuoted(std::string_view line, std::size_t open, std::string& error) {
  TextBuilder out;
  std::size_t i = open + 1;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') {
      return Decoded{out.TakeText(), out.TakeBytes(), i + 1};
    }
    if (c != '\\') {
      out.Byte(c);
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) break;
    const char e = line[i + 1];
    switch (e) {
      case '"':
      case '\\':
        out.Byte(e);
        i += 2;
        break;
      case 'n':
        out.Byte('\n');
        i += 2;
        break;
      case 't':
        out.Byte('\t');
        i += 2;
        break;
      case 'x':
      case 'u': {
        const std::size_t digits = e == 'x' ? 2 : 4;
        std::uint32_t v = 0;
        bool ok = i + 2 + digits <= line.size();
        for (std::size_t k = 0; ok && k < digits; ++k) {
          const int h = HexValue(line[i + 2 + k]);
          ok = h >= 0;
          v = v * 16 + static_cast<std::uint32_t>(h);
        }
        if (!ok) {
          error = "bad escape '" + std::string(line.substr(i, 2 + digits)) + "'";
          return std::nullopt;
        }
        if (e == 'x') {
          out.Byte(static_cast<char>(v));
        } else {
          out.Unit(static_cast<char16_t>(v));
        }
        i += 2 + digits;
        break;
      }
      default:
        error = "bad escape '" + std::string(line.substr(i, 2)) + "'";
        return std::nullopt;
    }
  }
  error = "missing closing quote";
  return std::nullopt;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Reads a whole word as a number; sets outOfRange when it is well formed but does not fit in 64 signed bits.
std::optional<std::int64_t> ParseNumber(std::string_view word, bool& outOfRange) {
  outOfRange = false;
  const bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  // from_chars takes no sign for unsigned types, so "--1" and "-+1" fail here.
  std::uint64_t magnitude = 0;
  const char* last = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), last, magnitude, base);
  if (word.empty() || ptr != last) return std::nullopt;
  constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
  if (ec != std::errc() || magnitude > kMaxPositive + (negative ? 1 : 0)) {
    outOfRange = true;  // all digits, but too many of them
    return std::nullopt;
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // Negate in unsigned arithmetic so that the most negative value needs no overflow.
  return static_cast<std::int64_t>(0 - magnitude);
}

}  // namespace

std::vector<ScriptLine> SplitLines(std::string_view script) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (script.substr(0, kByteOrderMark.size()) == kByteOrderMark) script.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptLine> lines;
  int number = 0;
  while (!script.empty()) {
    const std::size_t nl = script.find('\n');
    std::string_view text = script.substr(0, nl);
    script.remove_prefix(nl == std::string_view::npos ? script.size() : nl + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back(ScriptLine{++number, std::string(text)});
  }
  return lines;
}

LineReader::LineReader(std::string_view line) : line_(line), end_(line.size()) {
  // Find the comment: a '#' outside a quoted string. A quoted string opens with a '"' at the start of a word and
  // runs to the next '"' not escaped by a backslash (or to the end of the line when unclosed).
  bool wordStart = true;
  for (std::size_t i = 0; i < line_.size(); ++i) {
    const char c = line_[i];
    if (IsBlank(c)) {
      wordStart = true;
      continue;
    }
    if (c == '#') {
      end_ = i;
      break;
    }
    if (c == '"' && wordStart) {
      ++i;
      while (i < line_.size() && line_[i] != '"') i += line_[i] == '\\' ? 2 : 1;
    }
    wordStart = false;
  }
}

void LineReader::SkipBlanks() {
  while (pos_ < end_ && IsBlank(line_[pos_])) ++pos_;
}

bool LineReader::AtEnd() const {
  return std::all_of(line_.begin() + static_cast<std::ptrdiff_t>(pos_),
                     line_.begin() + static_cast<std::ptrdiff_t>(end_), IsBlank);
}

std::string_view LineReader::PeekWord() const {
  std::size_t start = pos_;
  while (start < end_ && IsBlank(line_[start])) ++start;
  std::size_t stop = start;
  while (stop < end_ && !IsBlank(line_[stop])) ++stop;
  return std::string_view(line_).substr(start, stop - start);
}

bool LineReader::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

std::optional<std::string> LineReader::Word() {
  SkipBlanks();
  if (pos_ >= end_) {
    Fail("expected a word, found the end of the line");
    return std::nullopt;
  }
  if (line_[pos_] != '"') {
    const std::string_view word = PeekWord();
    pos_ += word.size();
    return std::string(word);
  }
  auto decoded = DecodeQuoted(std::string_view(line_).substr(0, end_), pos_, error_);
  if (!decoded) return std::nullopt;
  if (decoded->after < end_ && !IsBlank(line_[decoded->after])) {
    std::size_t stop = decoded->after;
    while (stop < end_ && !IsBlank(line_[stop])) ++stop;
    Fail("unexpected text after the closing quote: '" + line_.substr(decoded->after, stop - decoded->after) + "'");
    return std::nullopt;
  }
  pos_ = decoded->after;
  return std::move(decoded->bytes);
}

std::optional<std::int64_t> LineReader::Number() {
  const std::string_view word = PeekWord();
  if (word.empty()) {
    Fail("expected a number, found the end of the line");
    return std::nullopt;
  }
  bool outOfRange = false;
  const auto value = ParseNumber(word, outOfRange);
  if (!value) {
    Fail((outOfRange ? "number out of range: '" : "expected a number, found '") + std::string(word) + "'");
    return std::nullopt;
  }
  SkipBlanks();
  pos_ += word.size();
  return value;
}

std::optional<LineReader::TextForms> LineReader::ReadText() {
  SkipBlanks();
  if (pos_ >= end_ || line_[pos_] != '"') {
    std::string raw = Rest();
    WString text = FromUtf8(raw);
    return TextForms{std::move(text), std::move(raw)};
  }
  auto decoded = DecodeQuoted(std::string_view(line_).substr(0, end_), pos_, error_);
  if (!decoded) return std::nullopt;
  const std::string_view rest = TrimBlanks(std::string_view(line_).substr(decoded->after, end_ - decoded->after));
  if (!rest.empty()) {
    Fail("unexpected text after the closing quote: '" + std::string(rest) + "'");
    return std::nullopt;
  }
  pos_ = end_;
  return TextForms{std::move(decoded->text), std::move(decoded->bytes)};
}

std::optional<WString> LineReader::Text() {
  auto forms = ReadText();
  if (!forms) return std::nullopt;
  return std::move(forms->text);
}

std::optional<std::string> LineReader::TextBytes() {
  auto forms = ReadText();
  if (!forms) return std::nullopt;
  return std::move(forms->bytes);
}

std::string LineReader::Rest() {
  const std::string_view rest = TrimBlanks(std::string_view(line_).substr(pos_, end_ - pos_));
  pos_ = end_;
  return std::string(rest);
}
