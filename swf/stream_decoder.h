#pragma once
// The SWF decoder: reads the file header, decodes the body (stored, zlib or
// LZMA) and indexes its tags frame by frame. It takes the file in pieces, so a
// download can be shown while it arrives, and never reads past its buffers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "swf/body_inflater.h"
#include "swf/movie_types.h"

class SwfStreamDecoder {
 public:
  SwfStreamDecoder();
  ~SwfStreamDecoder();
  SwfStreamDecoder(SwfStreamDecoder&&) noexcept;
  SwfStreamDecoder& operator=(SwfStreamDecoder&&) noexcept;

  // Takes the next bytes of the file. Returns false once the movie is refused
  // (Result().error says why); later calls then do nothing.
  bool Feed(std::span<const std::uint8_t> bytes);
  // The file has ended: indexes what is sound and notes what was not.
  void Finish();

  bool Failed() const { return !result_.error.empty(); }
  // Bytes of the file taken so far.
  std::uint64_t BytesIn() const { return bytesIn_; }
  // The result so far: header once known, frames indexed so far.
  const LoadResult& Result() const { return result_; }
  // Hands the result over; the decoder is spent.
  LoadResult Take() { return std::move(result_); }

 private:
  void Fail(std::string reason);
  bool StartBody();
  void Decode(std::span<const std::uint8_t> bytes);
  void ParseMovieHeader();
  void IndexTags();
  // The body's length the header claims (unlimited when it is too short to be true).
  std::size_t DeclaredBodySize() const;

  LoadResult result_;
  std::array<std::uint8_t, 17> prefix_{};  // file header (+ ZWS lengths and properties)
  std::size_t prefixSize_ = 0;
  std::size_t prefixNeeded_ = 8;
  std::unique_ptr<BodyInflater> inflater_;
  bool inflaterDone_ = false;
  std::string corruptBody_;  // why the compressed body could not be decoded further
  std::uint64_t bytesIn_ = 0;
  std::size_t bodyLimit_ = 0;
  std::size_t parsePos_ = 0;  // next tag header in the body
  std::size_t parsePosAfterHeader_ = 0;
  FrameIndex pending_;  // tags of the frame not yet closed by ShowFrame
  std::size_t indexedTags_ = 0;
  bool indexFull_ = false;
  bool finished_ = false;
};

// Decodes a whole file at once.
LoadResult DecodeSwf(std::span<const std::uint8_t> file);
