#pragma once
// The "restrict" pattern of an input field: the characters typing may enter.
// Characters and ranges ("A-Z") are allowed; a '^' switches to characters that
// are refused (and back); '\' takes the next character as itself. A pattern
// that starts with '^' allows everything it does not refuse; an empty one
// allows nothing. The last mention of a character decides.
#include <string_view>

namespace engine::text {

bool RestrictAllows(std::u32string_view pattern, char32_t c);

}  // namespace engine::text
