#pragma once
// The settings file: seven integers beside the executable ("<module>.cfg"),
// written as "%d %d %d %d %d %d %d" in plain ASCII with no line end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

// The seven values in file order: backlight mode, landscape, reserved 1,
// reserved 2, reserved flag (a byte), scale mode, tool-bar check.
constexpr int kSettingsFieldCount = 7;
struct SettingsValues {
  std::array<std::int32_t, kSettingsFieldCount> v{};
};

// Scans `text` like "%d %d %d %d %d %d %d": each number may be preceded by any
// run of white space (also none) and carry a sign. Stops at the first item that
// is not an integer; fields from there on are left unchanged, text after the
// seventh number is ignored. A number beyond 32 bits saturates to INT32_MIN or
// INT32_MAX. Returns how many fields were stored (0..7).
int ParseSettings(std::string_view text, SettingsValues& values);

// True when `text` is not what a save writes or a person would edit: fewer
// than seven numbers followed by something that is not white space.
bool SettingsTextIsDamaged(std::string_view text);

// The largest settings file read; a larger one is damaged.
constexpr std::size_t kMaxSettingsFileBytes = 4096;

// The seven values in decimal, separated by single spaces, no line end.
std::string FormatSettings(const SettingsValues& values);

// The settings file of the program at `modulePath`: the path with ".cfg"
// appended (the executable's own extension stays).
WString SettingsPathFor(const WString& modulePath);
