#pragma once
// AMF0, the value encoding of an FLV's script data tags (onMetaData,
// onCuePoint): numbers, booleans, strings, objects, arrays, dates, null and
// undefined, read into the value tree the script layer turns into its own
// values (members newest first, as that tree keeps them).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/stored_value.h"

namespace engine::media {

// Nesting deeper than this is taken as damage.
inline constexpr int kMaxAmfDepth = 64;

// A script data tag: the name of the method it calls and its arguments.
struct ScriptCall {
  std::string name;
  std::vector<storage::StoredValue> args;
};

// Nullopt when the body does not start with a string name; the arguments stop
// at the first value that cannot be read.
std::optional<ScriptCall> ReadScriptCall(std::span<const std::uint8_t> body);

}  // namespace engine::media
