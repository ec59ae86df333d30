#include "engine/display/video.h"

#include <cstdio>

namespace engine {

Video::Video(const Character& character, std::shared_ptr<Library> library)
    : DisplayObject(Type::Video, &character),
      library_(std::move(library)),
      stream_(swf::ParseDefineVideoStream(character.contents)) {
  if (!stream_) Warn("has a definition too short to read");
}

Video::~Video() = default;

void Video::Warn(const char* what) {
  if (warned_) return;
  warned_ = true;
  std::fprintf(stderr, "tavlo: video %u %s; it shows no picture there\n", CharacterId(), what);
}

Bounds Video::LocalBounds() const {
  if (!stream_) return {};
  return Bounds{0, 0, stream_->width * 20.0, stream_->height * 20.0, false};
}

void Video::Attach(std::shared_ptr<VideoFeed> feed) {
  feed_ = std::move(feed);
  cleared_ = false;
  ++serial_;
}

void Video::Clear() {
  cleared_ = true;
  if (feed_) feedSerial_ = feed_->PictureSerial();
  ++serial_;
}

int Video::PictureWidth() {
  const render::Bitmap* p = CurrentFrame();
  return p ? p->width : 0;
}

int Video::PictureHeight() {
  const render::Bitmap* p = CurrentFrame();
  return p ? p->height : 0;
}

const render::Bitmap* Video::CurrentFrame() {
  if (feed_) {
    const std::uint32_t serial = feed_->PictureSerial();
    if (serial != feedSerial_) {
      feedSerial_ = serial;
      cleared_ = false;
      ++serial_;
    }
    return cleared_ ? nullptr : feed_->Picture();
  }
  const render::Bitmap* picture = TimelineFrame();
  return cleared_ ? nullptr : picture;
}

const render::Bitmap* Video::TimelineFrame() {
  if (!stream_) return nullptr;
  const Library::VideoPackets* packets = library_->VideoFrames(stream_->id);
  if (!packets) return picture_ ? &*picture_ : nullptr;
  const int target = Ratio();
  if (decoded_ && *decoded_ == target) return picture_ ? &*picture_ : nullptr;
  if (!decoder_ || (decoded_ && target < *decoded_)) {
    // Frames only build on the ones before them: a step back starts from the first.
    decoder_ = media::VideoDecoder::Create(*stream_);
    decoded_.reset();
    if (!decoder_) {
      Warn("uses a codec the player cannot decode");
      return nullptr;
    }
  }
  auto it = decoded_ ? packets->upper_bound(static_cast<std::uint16_t>(*decoded_)) : packets->begin();
  for (; it != packets->end() && it->first <= target; ++it) {
    decoded_ = it->first;
    if (auto picture = decoder_->Decode(it->second)) {
      picture_ = std::move(*picture);
      cleared_ = false;
      ++serial_;
    } else {
      Warn("holds damaged frame data");
    }
  }
  return picture_ ? &*picture_ : nullptr;
}

}  // namespace engine
