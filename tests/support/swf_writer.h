#pragma once
// A small SWF writer for fixture movies: every test movie is made in code, so
// each fixture shows exactly the bytes that matter.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/action_codes.h"
#include "swf/tag_codes.h"

using Bytes = std::vector<std::uint8_t>;

enum class SwfCompression { None, Zlib, Lzma };

struct SwfTag {
  std::uint16_t code = 0;
  Bytes body;
  bool forceLongHeader = false;  // write a long tag header even for short bodies
};

struct SwfMovie {
  std::uint8_t version = 6;
  // Stage rectangle in twips; Nbits is chosen as the smallest that holds all four.
  std::int32_t xMin = 0, xMax = 550 * 20, yMin = 0, yMax = 400 * 20;
  std::uint16_t frameRate88 = 12 << 8;  // frames a second, 8.8 fixed point
  std::uint16_t frameCount = 1;
  std::vector<SwfTag> tags;  // written in order; an End tag is appended unless endTag is false
  bool endTag = true;
  SwfCompression compression = SwfCompression::None;
  // When set, the header's file-length field holds this instead of the true length.
  bool overrideFileLength = false;
  std::uint32_t fileLength = 0;
};

// A movie of w x h pixels with `frames` frames (one ShowFrame tag each) at `rate` frames a second.
SwfMovie MakeSimpleMovie(int widthPx, int heightPx, int frames = 1, int rate = 12,
                         SwfCompression compression = SwfCompression::None);

// The whole file: signature, version, length, then the (compressed) body.
Bytes WriteSwf(const SwfMovie& movie);

// Packs bit fields most significant bit first, the way SWF stores its
// bit-packed records (RECT, MATRIX, shape records). The last byte is padded
// with zero bits, so each record that starts on a byte boundary gets its own
// writer.
class BitWriter {
 public:
  // Appends the low `bits` bits of `value`, highest first; `bits` is 0..32.
  void Put(std::uint32_t value, int bits);
  // Appends `value` as a two's-complement field of `bits` bits (0..32); the
  // caller picks a width that holds it, higher bits are dropped.
  void PutSigned(std::int32_t value, int bits);
  // The bytes written so far; the writer starts over empty.
  Bytes Take();

 private:
  Bytes bytes_;
  int used_ = 0;  // bits used in the last byte, 0 when it is full or there is none
};

// The RECT record alone, bit-packed, with the smallest Nbits (or `nbits` when >= 0).
Bytes WriteRect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax, int nbits = -1);

// Tag helpers for the timeline.
namespace swftag {
SwfTag ShowFrameTag();
SwfTag FrameLabelTag(const std::string& label);
SwfTag SetBackgroundColorTag(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// DoAction with the given action records (each an action code with optional payload); ends with ActionEnd.
struct Action {
  std::uint8_t code;
  Bytes payload;
};
SwfTag DoActionTag(const std::vector<Action>& actions);
Action GotoFrame(std::uint16_t frame);
Action GoToLabel(const std::string& label);
}  // namespace swftag

// Writes bytes to a host file, creating folders; throws std::runtime_error on failure.
void WriteFileBytes(const std::string& hostPath, const Bytes& bytes);
