#pragma once
// Readers for DefineText/DefineText2 and DefineEditText. Each returns nothing
// (and says why in `error`) when the data ends before the record does.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "swf/records/text.h"

namespace swf {

// `tagCode` is DefineText or DefineText2.
std::optional<StaticText> ReadDefineText(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                         std::string* error = nullptr);
std::optional<EditText> ReadDefineEditText(std::span<const std::uint8_t> body, std::string* error = nullptr);

}  // namespace swf
