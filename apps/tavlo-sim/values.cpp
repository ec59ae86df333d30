#include "apps/tavlo-sim/values.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/text.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexDigits(std::string& out, std::uint32_t v, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHexDigits[(v >> shift) & 0xF];
}

bool IsSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Characters from 0x80 up that print nothing visible, or that no text should hold, and so are escaped.
bool IsPrintable(std::uint32_t c) {
  if (c >= 0x80 && c <= 0x9F) return false;      // C1 controls
  if (c == 0xAD) return false;                   // soft hyphen
  if (c >= 0x200B && c <= 0x200F) return false;  // zero-width characters and direction marks
  if (c >= 0x2028 && c <= 0x202E) return false;  // line/paragraph separators, embedding controls
  if (c >= 0x2060 && c <= 0x206F) return false;  // word joiner and other invisible format characters
  if (c == 0xFEFF) return false;                 // byte-order mark
  if (c >= 0xFFF9 && c <= 0xFFFB) return false;  // interlinear annotation controls
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;  // noncharacters
  if ((c & 0xFFFE) == 0xFFFE) return false;      // U+xFFFE and U+xFFFF in every plane
  return !IsSurrogate(c);
}

}  // namespace

std::string FormatInt(std::int64_t v) { return std::to_string(v); }

std::string FormatDouble(double v) {
  if (std::isnan(v)) return "nan";  // whatever its sign bit
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  return std::string(buffer.data(), result.ptr);
}

std::string FormatBool(bool v) { return v ? "true" : "false"; }

std::string QuoteText(const WString& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t c = text[i];
    std::size_t units = 1;
    std::uint32_t code = c;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      units = 2;
      code = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      AppendHexDigits(out, c, 2);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (!IsPrintable(code)) {
      for (std::size_t k = 0; k < units; ++k) {
        out += "\\u";
        AppendHexDigits(out, text[i + k], 4);
      }
    } else {
      out += ToUtf8(std::u16string_view(text).substr(i, units));
    }
    i += units - 1;
  }
  out += '"';
  return out;
}

std::string FormatHex(std::uint64_t v, int digits) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, 16);
  std::string hex(buffer.data(), result.ptr);
  for (char& ch : hex) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (static_cast<int>(hex.size()) < digits) hex.insert(0, static_cast<std::size_t>(digits) - hex.size(), '0');
  return "0x" + hex;
}

std::string Missing() { return "<missing>"; }
