#pragma once
// Whole-file reads and crash-safe replacement for small stores kept on the
// host (the registry, the movies' shared objects).
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

enum class FileRead { Ok, Missing, TooLarge, Error };

// Reads the whole file into `bytes`; TooLarge (and `bytes` left empty) when it
// holds more than `maxBytes`.
FileRead ReadWholeFile(const std::string& path, std::string& bytes,
                       std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Replaces `path` with `bytes`: a temporary file in the same folder, synced,
// then renamed over it, so a reader sees the old file or the new one.
bool ReplaceFile(const std::string& path, std::string_view bytes);

// Moves a damaged file to the first unused "<path>.damaged-<n>"; the new name,
// or nullopt when it could not be kept.
std::optional<std::string> MoveAside(const std::string& path);
