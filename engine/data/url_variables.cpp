#include "engine/data/url_variables.h"

#include "engine/data/loaded_text.h"

namespace engine::data {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string Escape(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    if (IsAlnum(c)) {
      out += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  if (text.find_first_of("%+") == std::string_view::npos) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int hi = (text[i] == '%' && i + 2 < text.size()) ? HexValue(text[i + 1]) : -1;
    const int lo = hi >= 0 ? HexValue(text[i + 2]) : -1;
    if (lo >= 0) {
      if (hi == 0 && lo == 0) break;  // %00 ends the text
      bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (text[i] == '+') {
      bytes += ' ';
    } else {
      bytes += text[i];
    }
  }
  return DecodeLenientUtf8(bytes);
}

DecodedVariables DecodeUrlVariables(std::string_view text, std::size_t maxPairs) {
  DecodedVariables out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    std::string name = Unescape(piece.substr(0, eq));
    if (name.empty()) continue;
    if (out.pairs.size() >= maxPairs) {
      out.warning = "URL-encoded variables: more than " + std::to_string(maxPairs) + " pairs; the rest are ignored";
      break;
    }
    out.pairs.push_back(
        {std::move(name), eq == std::string_view::npos ? std::string() : Unescape(piece.substr(eq + 1))});
  }
  return out;
}

std::string EncodeUrlVariables(std::span<const UrlVariable> pairs) {
  std::string out;
  for (const UrlVariable& p : pairs) {
    if (!out.empty()) out += '&';
    out += Escape(p.name);
    out += '=';
    out += Escape(p.value);
  }
  return out;
}

}  // namespace engine::data
