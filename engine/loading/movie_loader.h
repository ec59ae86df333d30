#pragma once
// Feeds a movie's bytes, as they arrive from any source, through the decoder and
// reports progress (header, frames, the finished movie or the failure) on a channel.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/loading/load_channel.h"
#include "swf/stream_decoder.h"

class MovieLoader {
 public:
  // `streamFrames`: hand over each frame as it arrives (downloads), not only
  // the whole movie at the end (files, which arrive at once).
  explicit MovieLoader(std::shared_ptr<LoadChannel> channel, bool streamFrames = true);

  // Takes the next bytes; false once the movie is refused (the channel has the reason).
  bool Feed(std::span<const std::uint8_t> bytes);
  // The source ended normally: the movie is complete with what is sound. A
  // download that ends before the header's declared length is broken off.
  void Finish();
  // The source broke off. Before the header is known the movie fails with
  // `reason`; after it, a download is broken off (an error that keeps the
  // frames that arrived) and a file keeps what arrived, with a warning.
  void Fail(const std::string& reason);

 private:
  void Publish();
  void BreakOff(const std::string& reason);
  // Hands over what is sound; `brokenOff` (when set) says why the source ended early.
  void Complete(const std::string& brokenOff);

  std::shared_ptr<LoadChannel> channel_;
  SwfStreamDecoder decoder_;
  bool streamFrames_;
  bool headerPublished_ = false;
  std::size_t framesPublished_ = 0;
  bool done_ = false;
};

// Loads a host file synchronously (a file larger than the movie limit is refused unread).
void LoadMovieFile(const std::string& hostPath, const std::shared_ptr<LoadChannel>& channel);
