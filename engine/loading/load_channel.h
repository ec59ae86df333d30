#pragma once
// Where a loader (on the UI thread for files, on a worker for downloads) leaves
// its progress for the engine. Every member locks; the engine only polls.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "swf/movie_types.h"

// A frame of a movie still arriving: its tags, with offsets into its own copy of their bytes.
struct StreamedFrame {
  FrameIndex index;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// What changed since the last poll.
struct LoadProgress {
  int readyState = 0;  // 0 loading, 2 header known, 3 first frame in, 4 whole movie in
  std::string error;   // set once the movie cannot be had (readyState is then 0), or once a
                       // download broke off (readyState stays below 4; the frames in stay)
  std::optional<MovieHeader> header;
  std::vector<StreamedFrame> newFrames;  // frames streamed since the last poll, in order
  std::optional<LoadResult> movie;       // the whole decoded movie, handed over once
};

class LoadChannel {
 public:
  void PublishHeader(const MovieHeader& header);
  void PublishFrames(std::vector<StreamedFrame> frames);
  void Complete(LoadResult movie);
  void Fail(std::string reason);
  // The source ended before the whole movie arrived: an error, but the header
  // and the frames published so far stay.
  void BreakOff(std::string reason);
  // The loader has stopped touching the channel (its thread can be joined at once).
  void MarkLoaderDone() { loaderDone_ = true; }
  bool LoaderDone() const { return loaderDone_; }

  // Moves out new frames and the finished movie; copies the rest.
  LoadProgress Poll();

 private:
  mutable std::mutex mu_;
  LoadProgress state_;
  std::atomic<bool> loaderDone_{false};
};
