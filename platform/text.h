#pragma once
// Conversions between the player's 16-bit strings and UTF-8 at host boundaries.
#include <string>
#include <string_view>

#include "platform/types.h"

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; invalid bytes become U+FFFD.
WString FromUtf8(std::string_view text);
