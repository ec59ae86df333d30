#pragma once
// Conversions of the player's 16-bit strings at host boundaries: to and from
// UTF-8, and to and from UTF-16LE bytes (registry values, hand-off records).
#include <string>
#include <string_view>

#include "platform/types.h"

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; invalid bytes become U+FFFD.
WString FromUtf8(std::string_view text);

// The 16-bit units as bytes, little-endian, 2 bytes a unit, no terminator.
// Units pass unchanged: a surrogate pair stays two units.
std::string ToUtf16Le(std::u16string_view text);
// 16-bit little-endian units up to the first zero unit or the end of `bytes`;
// an odd last byte is ignored.
WString FromUtf16Le(std::string_view bytes);
