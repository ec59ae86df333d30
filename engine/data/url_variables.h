#pragma once
// URL-encoded variables ("a=1&b=two%20words"), as loadVariables, LoadVars and
// the escape()/unescape() functions read and write them.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

// escape(): every byte of the UTF-8 text that is not an ASCII letter or digit
// becomes %XX (upper-case hex).
std::string Escape(std::string_view utf8);

// unescape(): each %XX with two hex digits becomes that byte (%00 ends the
// text), '+' a space, any other '%' stays; the bytes are then read as UTF-8
// the lenient way loaded text is.
std::string Unescape(std::string_view text);

struct UrlVariable {
  std::string name;
  std::string value;
  bool operator==(const UrlVariable&) const = default;
};

// More pairs than this are dropped with one warning (a million-pair string
// would otherwise cost hundreds of megabytes of script objects).
inline constexpr std::size_t kMaxUrlVariables = 100'000;

struct DecodedVariables {
  // In text order, repeats included: setting them in order leaves the last value.
  std::vector<UrlVariable> pairs;
  std::string warning;  // one line for stderr when pairs were dropped; else empty
};

// Splits at '&', then at the first '='; each side is unescaped. Empty pieces and pieces with an empty name are skipped;
// a piece without '=' is a name with an empty value.
DecodedVariables DecodeUrlVariables(std::string_view text, std::size_t maxPairs = kMaxUrlVariables);

// name=value pairs, each side escaped, joined by '&' (LoadVars.toString).
std::string EncodeUrlVariables(std::span<const UrlVariable> pairs);

}  // namespace engine::data
