#pragma once
// The running program's own executable path, as the player uses it for the
// settings file and the file association.
#include <cstddef>

#include "platform/types.h"

class Device;

// The module path is asked for with room for this many characters; a longer
// path is cut to this length.
constexpr std::size_t kModulePathChars = 255;

// The executable's full device path, at most kModulePathChars characters.
WString ModuleFilePath(const Device& device);
