#pragma once
// Turns the bytes of a movie after its 8-byte file header into the plain body:
// a copy for FWS, zlib for CWS, LZMA for ZWS. Input arrives in pieces; output
// is appended to a ByteBuffer and never grows past a given limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "swf/byte_buffer.h"

enum class InflateStatus {
  More,      // all input used; feed more
  End,       // the compressed stream ended; any further input is ignored
  Corrupt,   // the stream is damaged; what was produced before stays
  TooLarge,  // the output would pass the limit
};

class BodyInflater {
 public:
  virtual ~BodyInflater() = default;
  // Decodes `in`, appending to `out` while out.size() <= limit. Returns More,
  // End, Corrupt or TooLarge; after anything but More, further calls do nothing.
  virtual InflateStatus Feed(std::span<const std::uint8_t> in, ByteBuffer& out, std::size_t limit) = 0;
  // Why the last Feed gave Corrupt (empty otherwise).
  const std::string& Problem() const { return problem_; }

 protected:
  std::string problem_;
};

// Copies the stored body unchanged.
std::unique_ptr<BodyInflater> MakeStoredInflater();
// Inflates a zlib stream (CWS).
std::unique_ptr<BodyInflater> MakeZlibInflater();
// Decodes raw LZMA data with the five ZWS property bytes (lc/lp/pb byte, 32-bit
// LE dictionary size); returns null with `problem` set when they are invalid.
std::unique_ptr<BodyInflater> MakeLzmaInflater(std::span<const std::uint8_t, 5> props, std::string& problem);
