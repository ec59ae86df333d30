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

const render::Bitmap* Video::CurrentFrame() {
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
      ++serial_;
    } else {
      Warn("holds damaged frame data");
    }
  }
  return picture_ ? &*picture_ : nullptr;
}

}  // namespace engine
