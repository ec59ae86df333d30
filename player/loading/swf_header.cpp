#include "player/loading/swf_header.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kRawBodySize = 1024;
constexpr std::size_t kInflatedSize = 64;
constexpr std::size_t kWindowSize = 33;                       // 5 + 4 x 31 = 129 bits fit in 17 bytes; 33 are kept
constexpr std::size_t kBitCount = 3 + 8 * (kWindowSize - 1);  // 259

// Reads up to `size` bytes. A short read leaves the caller's zeros in place,
// which is how bytes beyond the end of a short file read.
void ReadUpTo(std::FILE* file, std::uint8_t* buffer, std::size_t size) {
  const std::size_t got = std::fread(buffer, 1, size, file);
  static_cast<void>(got);
}

// The value of `nbits` flags (most significant first), sign-extended from nbits bits.
std::int32_t SignedField(const std::uint8_t* bits, int nbits) {
  if (nbits <= 0) return 0;
  std::uint32_t raw = 0;
  for (int i = 0; i < nbits; ++i) raw = (raw << 1) | bits[i];
  std::int64_t value = raw;
  if (raw >> (nbits - 1)) value -= std::int64_t{1} << nbits;
  return static_cast<std::int32_t>(value);  // nbits <= 31, so it fits
}

}  // namespace

void InflatePrefix(const std::uint8_t* in, std::size_t inLen, std::uint8_t* out, std::size_t outLen) {
  static constexpr char kMarker[8] = "garbage";
  std::memcpy(out, kMarker, std::min(sizeof kMarker, outLen));

  z_stream stream{};
  stream.zalloc = Z_NULL;
  stream.zfree = Z_NULL;
  stream.opaque = Z_NULL;
  stream.next_in = const_cast<Bytef*>(in);  // zlib's API is not const-correct; it only reads input
  stream.avail_in = 0;
  stream.next_out = out;
  stream.avail_out = 0;
  if (inflateInit(&stream) != Z_OK) return;

  while (stream.total_out < outLen && stream.total_in < inLen) {
    const uLong inBefore = stream.total_in;
    const uLong outBefore = stream.total_out;
    stream.avail_in = 1;
    stream.avail_out = 1;
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK) break;  // the end of the stream, or an error: a bad body stops consuming input
    if (stream.total_in == inBefore && stream.total_out == outBefore) break;
  }
  inflateEnd(&stream);
}

std::optional<SwfHeaderInfo> ReadSwfHeader(FileSystem& files, const WString& path,
                                           const std::function<void(std::string_view)>& writeStdout) {
  FilePtr file = files.Open(path, "rb");
  if (!file) return std::nullopt;

  std::uint8_t header[kHeaderSize] = {};
  ReadUpTo(file.get(), header, sizeof header);

  SwfHeaderInfo info{};
  std::memcpy(info.signature, header, sizeof info.signature);
  info.version = header[3];
  info.fileLength = static_cast<std::uint32_t>(header[4]) | (static_cast<std::uint32_t>(header[5]) << 8) |
                    (static_cast<std::uint32_t>(header[6]) << 16) | (static_cast<std::uint32_t>(header[7]) << 24);

  // The length is unsigned: lengths of 2^31 and above print as themselves.
  // A zero signature byte is written as a zero character, so the length
  // comes from snprintf, not from the terminator.
  char text[48];
  const int textLen = std::snprintf(text, sizeof text, "%c %c %c %d %u %d", header[0], header[1], header[2],
                                    static_cast<int>(header[3]), static_cast<unsigned>(info.fileLength), 0);
  if (textLen > 0 && writeStdout) writeStdout(std::string_view(text, static_cast<std::size_t>(textLen)));

  std::uint8_t rawBody[kRawBodySize] = {};
  ReadUpTo(file.get(), rawBody, sizeof rawBody);
  file.reset();

  std::uint8_t inflated[kInflatedSize] = {};
  const std::uint8_t* source = rawBody;
  if (header[0] != 'F') {
    InflatePrefix(rawBody, sizeof rawBody, inflated, sizeof inflated);
    source = inflated;
  }

  std::uint8_t window[kWindowSize];
  std::memcpy(window, source, sizeof window);

  // The RECT starts right after the 5-bit Nbits field: the low 3 bits of byte
  // 0, then every bit of bytes 1..32, most significant first.
  const int nbits = window[0] >> 3;
  std::uint8_t bits[kBitCount];
  std::size_t at = 0;
  for (int b = 2; b >= 0; --b) bits[at++] = (window[0] >> b) & 1;
  for (std::size_t i = 1; i < kWindowSize; ++i) {
    for (int b = 7; b >= 0; --b) bits[at++] = (window[i] >> b) & 1;
  }

  // Four fields of at most 31 bits need 124 of the 259 flags.
  const std::int32_t xMin = SignedField(bits, nbits);
  const std::int32_t xMax = SignedField(bits + nbits, nbits);
  const std::int32_t yMin = SignedField(bits + 2 * nbits, nbits);
  const std::int32_t yMax = SignedField(bits + 3 * nbits, nbits);

  // Fields lie in [-2^30, 2^30), so the differences fit in 32 bits.
  info.stageWidth = (xMax - xMin) / 20;
  info.stageHeight = (yMax - yMin) / 20;
  return info;
}
