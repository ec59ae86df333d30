#include "engine/loading/movie_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

MovieLoader::MovieLoader(std::shared_ptr<LoadChannel> channel, bool streamFrames)
    : channel_(std::move(channel)), streamFrames_(streamFrames) {}

namespace {

// Copies the tags of frames [from, end) out of the growing body.
std::vector<StreamedFrame> CopyFrames(const LoadResult& r, std::size_t from) {
  std::vector<StreamedFrame> frames;
  for (std::size_t i = from; i < r.frames.size(); ++i) {
    StreamedFrame frame;
    frame.index.label = r.frames[i].label;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    for (const TagRef& tag : r.frames[i].tags) {
      const auto contents = r.TagBody(tag);
      frame.index.tags.push_back(
          TagRef{tag.code, static_cast<std::uint32_t>(bytes->size()), static_cast<std::uint32_t>(contents.size())});
      bytes->insert(bytes->end(), contents.begin(), contents.end());
    }
    frame.bytes = std::move(bytes);
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace

void MovieLoader::Publish() {
  const LoadResult& r = decoder_.Result();
  if (r.headerKnown && !headerPublished_) {
    channel_->PublishHeader(r.header);
    headerPublished_ = true;
  }
  if (r.frames.size() > framesPublished_) {
    // Without streaming, frames only count towards the ready state here.
    channel_->PublishFrames(streamFrames_ ? CopyFrames(r, framesPublished_) : std::vector<StreamedFrame>());
    framesPublished_ = r.frames.size();
  }
}

bool MovieLoader::Feed(std::span<const std::uint8_t> bytes) {
  if (done_) return false;
  if (!decoder_.Feed(bytes)) {
    done_ = true;
    channel_->Fail(decoder_.Result().error);
    return false;
  }
  Publish();
  return true;
}

void MovieLoader::Finish() {
  // A download that ends before the length its header declares is broken off,
  // not complete; a file keeps what it has, with warnings.
  const LoadResult& r = decoder_.Result();
  if (streamFrames_ && !done_ && r.headerKnown && 8 + r.body.size() < r.header.fileLength) {
    BreakOff("the download ended early");
    return;
  }
  Complete({});
}

void MovieLoader::BreakOff(const std::string& reason) {
  done_ = true;
  Publish();
  const LoadResult& r = decoder_.Result();
  channel_->BreakOff(reason + " (" + std::to_string(8 + r.body.size()) + " of " + std::to_string(r.header.fileLength) +
                     " bytes)");
}

void MovieLoader::Complete(const std::string& brokenOff) {
  if (done_) return;
  done_ = true;
  decoder_.Finish();
  if (decoder_.Failed()) {
    channel_->Fail(decoder_.Result().error);
    return;
  }
  Publish();
  LoadResult movie = decoder_.Take();
  if (!brokenOff.empty()) movie.warnings.push_back("the transfer broke off: " + brokenOff);
  channel_->Complete(std::move(movie));
}

void MovieLoader::Fail(const std::string& reason) {
  if (done_) return;
  if (decoder_.Result().headerKnown) {
    if (streamFrames_) {
      BreakOff("the download broke off: " + reason);
    } else {
      Complete(reason);
    }
    return;
  }
  done_ = true;
  channel_->Fail(reason);
}

void LoadMovieFile(const std::string& hostPath, const std::shared_ptr<LoadChannel>& channel) {
  MovieLoader loader(channel, /*streamFrames=*/false);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(hostPath, ec)) {
    loader.Fail("cannot open " + hostPath + ": " + (ec ? ec.message() : std::string("not a regular file")));
    return;
  }
  const auto size = std::filesystem::file_size(hostPath, ec);
  if (ec) {
    loader.Fail("cannot read " + hostPath + ": " + ec.message());
    return;
  }
  if (size > kMaxMovieBytes) {
    loader.Fail("the file is " + std::to_string(size) + " bytes, over the " + std::to_string(kMaxMovieBytes >> 20) +
                " MiB limit");
    return;
  }
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    loader.Fail("cannot open " + hostPath + ": " + std::strerror(errno));
    return;
  }
  std::vector<std::uint8_t> chunk(1u << 20);
  while (in) {
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > 0 && !loader.Feed(std::span(chunk.data(), got))) return;
  }
  if (in.bad()) {
    loader.Fail("cannot read " + hostPath);
    return;
  }
  loader.Finish();
}
