#pragma once
// The FLV container: the file header and the tags after it (audio, video and
// script data), each with its time stamp. Reading stops at the first tag not
// wholly present, so a file still arriving can be read again from there as
// more of it comes in.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::media {

enum class FlvTagType : std::uint8_t { Audio = 8, Video = 9, Script = 18 };

struct FlvHeader {
  bool hasAudio = false, hasVideo = false;
  std::size_t dataOffset = 0;  // where the first tag's back-pointer starts
};

struct FlvTag {
  std::uint8_t type = 0;     // an FlvTagType value (others are skipped by the player)
  std::uint32_t timeMs = 0;  // the 24-bit stamp with its extension byte on top
  std::size_t offset = 0;    // where the body starts in the file
  std::size_t size = 0;      // body bytes
};

// Nullopt when `bytes` do not start with an FLV header (or not all of it yet).
std::optional<FlvHeader> ReadFlvHeader(std::span<const std::uint8_t> bytes);

struct FlvScan {
  std::vector<FlvTag> tags;  // the whole tags found, in file order
  std::size_t next = 0;      // where reading stopped: the next tag's back-pointer
  bool damaged = false;      // a tag header that cannot be right (reading stops there for good)
};

// Reads the whole tags of `bytes` from `from` (a back-pointer position: the
// header's data offset, or a previous scan's `next`).
FlvScan ReadFlvTags(std::span<const std::uint8_t> bytes, std::size_t from);

// The video packet of a video tag's body as the codec decoders take it
// (without the frame-type byte, and for VP6 without its size adjustment byte);
// nullopt for a body too short or a command frame.
struct FlvVideoPacket {
  std::uint8_t codec = 0;  // the codec ids SWF video streams use (2..7)
  bool keyFrame = false;
  std::span<const std::uint8_t> data;
};
std::optional<FlvVideoPacket> ReadFlvVideo(std::span<const std::uint8_t> body);

}  // namespace engine::media
