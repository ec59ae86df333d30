#pragma once
// The case rule of names in movies before SWF 7: two names are the same when
// their lower-case forms are. Lower-casing follows the character tables of the
// reference player's time (Unicode 3.2): letters added later keep their case.
#include <string>
#include <string_view>

namespace engine::data {

// `text` (UTF-8) with every letter lower-cased; bytes that are not UTF-8 stay.
std::string FoldCase(std::string_view text);
// Whether `a` and `b` are the same name under that rule.
bool SameFolded(std::string_view a, std::string_view b);

}  // namespace engine::data
