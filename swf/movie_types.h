#pragma once
// What the decoder learns about a movie: its header and a per-frame index of
// the tags that matter for display, as offsets into the decoded body.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "swf/byte_buffer.h"

// Largest movie accepted, both as a file and decoded (header included).
inline constexpr std::size_t kMaxMovieBytes = 64u << 20;

// Stage rectangle in twips (1/20 px).
struct StageRect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  double WidthPx() const { return (static_cast<double>(xMax) - xMin) / 20.0; }
  double HeightPx() const { return (static_cast<double>(yMax) - yMin) / 20.0; }
  bool operator==(const StageRect&) const = default;
};

struct MovieHeader {
  char signature = 'F';  // 'F' stored, 'C' zlib, 'Z' LZMA
  std::uint8_t version = 0;
  std::uint32_t fileLength = 0;  // as the header claims: decoded file size in bytes
  StageRect stage;
  std::uint16_t frameRate88 = 0;  // frames a second, 8.8 fixed point
  std::uint16_t frameCount = 0;
  double FrameRate() const { return frameRate88 / 256.0; }
};

// One tag of the body: its code and where its contents lie in the decoded body.
struct TagRef {
  std::uint16_t code = 0;
  std::uint32_t offset = 0;  // first byte after the tag header
  std::uint32_t length = 0;
};

// The display tags of one frame (those before its ShowFrame), in file order.
struct FrameIndex {
  std::vector<TagRef> tags;
  std::optional<std::string> label;  // the frame's first FrameLabel
};

struct LoadResult {
  std::string error;                  // why the movie cannot be had; empty when it loaded
  std::vector<std::string> warnings;  // damage that was survived (truncation, garbage...)
  bool headerKnown = false;
  MovieHeader header;
  ByteBuffer body;                          // the decoded file after its 8-byte header
  std::vector<FrameIndex> frames;           // one entry per ShowFrame
  bool endTag = false;                      // the End tag was reached
  std::optional<std::uint32_t> background;  // first SetBackgroundColor, 0xRRGGBB

  bool Ok() const { return error.empty() && headerKnown; }
  std::span<const std::uint8_t> Body() const { return body.Span(); }
  std::span<const std::uint8_t> TagBody(const TagRef& tag) const { return Body().subspan(tag.offset, tag.length); }
};

// True for the tags kept in a frame's index: placement, removal, definitions,
// actions, labels, background and sound. (ShowFrame ends a frame; it is not kept.)
bool IsIndexedTag(std::uint16_t code);
