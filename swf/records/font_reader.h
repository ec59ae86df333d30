#pragma once
// Readers for the font tags. Each returns nothing (and says why in `error`)
// when the data ends before the record does or its offsets point outside it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "swf/records/font.h"

namespace swf {

// `tagCode` is DefineFont, DefineFont2 or DefineFont3.
std::optional<Font> ReadDefineFont(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                   std::string* error = nullptr);
// `tagCode` is DefineFontInfo or DefineFontInfo2. The code table runs to the
// end of the tag (one code per glyph of the font it names).
std::optional<FontInfo> ReadDefineFontInfo(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                           std::string* error = nullptr);
std::optional<FontName> ReadDefineFontName(std::span<const std::uint8_t> body, std::string* error = nullptr);
std::optional<FontAlignZones> ReadDefineFontAlignZones(std::span<const std::uint8_t> body,
                                                       std::string* error = nullptr);

}  // namespace swf
