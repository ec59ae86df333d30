#pragma once
// Text that arrives as bytes (a loaded variables or XML file, the bytes of an
// unescaped %XX run) turned into the engine's UTF-8 strings the way the
// reference player reads them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::data {

// Appends code point `cp` as UTF-8; anything that is not a Unicode scalar
// value (a surrogate, above U+10FFFF) becomes U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t cp);
// Appends `cp` as it is (a lone surrogate becomes its three-byte form), so text
// a script built round-trips unchanged.
void AppendUtf8Unchecked(std::string& out, std::uint32_t cp);

// Reads bytes as UTF-8 without rejecting anything: a lead byte decides how
// many bytes follow and they are taken whatever they are, summed with the
// classic offsets ((b0 << 6) + b1 - 0x3080 for two bytes); a byte that leads
// nothing (0x80-0xBF, 0xF8-0xFF) or a sequence cut short by the end stands for
// itself as a Latin-1 character. Valid UTF-8 comes back unchanged.
std::string DecodeLenientUtf8(std::string_view bytes);

// A loaded text file: a UTF-16 byte-order mark (either order) selects UTF-16,
// a UTF-8 mark is dropped, anything else is read by DecodeLenientUtf8.
std::string DecodeLoadedText(std::span<const std::uint8_t> bytes);

}  // namespace engine::data
