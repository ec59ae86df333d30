#pragma once
// Peeks at the start of a SWF movie for its signature, version, declared
// length and stage size. Reads at most 8 + 1024 bytes and inflates at most 64
// bytes, however large the movie; validates nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/types.h"

struct SwfHeaderInfo {
  char signature[3];         // file bytes 0..2, as stored
  std::uint8_t version;      // file byte 3
  std::uint32_t fileLength;  // file bytes 4..7, little-endian, as declared
  std::int32_t stageWidth;   // (Xmax - Xmin) / 20 pixels, remainder dropped; negative when Xmax < Xmin
  std::int32_t stageHeight;  // (Ymax - Ymin) / 20 pixels, likewise
};

// Opens `path` through `files` with mode "rb". Returns nullopt when it cannot
// be opened: nothing is read and nothing is written. Otherwise writes one debug
// text "S W S v len 0" (signature bytes as characters, version, declared length
// as an unsigned number, no line end) to `writeStdout` and returns the header.
// A first byte 'F' means a plain body; any other first byte is taken as a zlib
// body. Bytes beyond a short file's end read as zero; a body that does not
// inflate yields the rectangle the "garbage" marker and zeros give.
std::optional<SwfHeaderInfo> ReadSwfHeader(FileSystem& files, const WString& path,
                                           const std::function<void(std::string_view)>& writeStdout);

// Writes "garbage\0" over the first 8 bytes of `out` (fewer when outLen < 8),
// then inflates the zlib stream at `in` into `out` one byte at a time,
// consuming at most inLen bytes and producing at most outLen. Stops at the end
// of the stream, on any zlib error and when a step makes no progress. Output
// bytes beyond what was inflated (and beyond the marker) are left untouched.
void InflatePrefix(const std::uint8_t* in, std::size_t inLen, std::uint8_t* out, std::size_t outLen);
