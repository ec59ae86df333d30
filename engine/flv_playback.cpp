#include "engine/flv_playback.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

constexpr double kFramesPerMs = media::kMixRate / 1000.0;

StreamEvent Status(const char* code, const char* level = "status") {
  StreamEvent e;
  e.code = code;
  e.level = level;
  return e;
}

swf::SoundFormat FormatOf(std::uint8_t flags) {
  swf::SoundFormat f;
  f.codec = flags >> 4;
  f.rateIndex = (flags >> 2) & 3;
  f.sixteenBit = (flags & 2) != 0;
  f.stereo = (flags & 1) != 0;
  return f;
}

}  // namespace

FlvPlayback::FlvPlayback(audio::Mixer* mixer, std::string name) : mixer_(mixer), name_(std::move(name)) {}

FlvPlayback::~FlvPlayback() { StopSound(); }

void FlvPlayback::Warn(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  std::fprintf(stderr, "tavlo: %s %s\n", name_.c_str(), what.c_str());
}

void FlvPlayback::Start() {
  Close();
  state_ = State::Buffering;
  pending_.push_back(Status("NetStream.Play.Start"));
}

void FlvPlayback::NotFound() {
  Close();
  pending_.push_back(Status("NetStream.Play.StreamNotFound", "error"));
}

void FlvPlayback::Close() {
  StopSound();
  state_ = State::Idle;
  bytes_.clear();
  bytes_.shrink_to_fit();
  header_.reset();
  tags_.clear();
  next_ = 0;
  complete_ = flushed_ = paused_ = warned_ = false;
  timeMs_ = lastTagMs_ = 0;
  pending_.clear();
  video_.reset();
  videoCodec_ = 0;
  videoNext_ = scriptNext_ = audioNext_ = 0;
  audioDecoder_.reset();
  audioFormat_.reset();
  pcm_.clear();
}

void FlvPlayback::Append(std::span<const std::uint8_t> bytes) {
  if (state_ == State::Idle || complete_) return;
  if (bytes.size() > kMaxFlvBytes - bytes_.size()) {
    Warn("is larger than the player keeps; it plays what came before");
    bytes = bytes.first(kMaxFlvBytes - bytes_.size());
    complete_ = true;
  }
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  if (!header_) {
    header_ = media::ReadFlvHeader(bytes_);
    if (!header_) {
      if (bytes_.size() >= 9) {
        Warn("is not an FLV file; it shows nothing");
        complete_ = true;
      }
      return;
    }
    next_ = header_->dataOffset;
  }
  const media::FlvScan scan = media::ReadFlvTags(bytes_, next_);
  next_ = scan.next;
  const std::size_t first = tags_.size();
  tags_.insert(tags_.end(), scan.tags.begin(), scan.tags.end());
  for (std::size_t i = first; i < tags_.size(); ++i) lastTagMs_ = std::max(lastTagMs_, double(tags_[i].timeMs));
  if (scan.damaged) {
    Warn("holds a damaged tag; it plays what came before");
    complete_ = true;
  }
  for (; audioNext_ < tags_.size(); ++audioNext_) {
    if (tags_[audioNext_].type == std::uint8_t(media::FlvTagType::Audio)) DecodeAudio(tags_[audioNext_]);
  }
}

void FlvPlayback::Finish() {
  if (state_ == State::Idle || complete_) return;
  complete_ = true;
  // After the last tag comes only its back-pointer.
  if (header_ && bytes_.size() - std::min(next_, bytes_.size()) > 4)
    Warn("ends inside a tag; it plays what came before");
  if (!header_) Warn("is not an FLV file; it shows nothing");
  if (audioDecoder_) audioDecoder_->Finish(pcm_);
}

void FlvPlayback::DecodeAudio(const media::FlvTag& tag) {
  if (tag.size < 2) return;
  const auto body = std::span<const std::uint8_t>(bytes_).subspan(tag.offset, tag.size);
  if (!audioFormat_) {
    audioFormat_ = body[0];
    audioDecoder_ = media::AudioDecoder::Create(FormatOf(body[0]));
    if (!audioDecoder_) Warn("uses a sound codec the player cannot decode; it plays silent");
  }
  if (!audioDecoder_ || pcm_.size() / 2 >= media::kMaxSoundFrames) return;
  if (!audioDecoder_->Decode(body.subspan(1), pcm_)) Warn("holds damaged sound data");
}

void FlvPlayback::StartSound() {
  StopSound();
  const std::size_t frames = pcm_.size() / 2;
  const auto offset = static_cast<std::size_t>(timeMs_ * kFramesPerMs);
  if (!mixer_ || paused_ || offset >= frames) return;
  audio::EventStart start;
  start.pcm = std::make_shared<const std::vector<std::int16_t>>(pcm_);
  start.offsetFrames = offset;
  channel_ = mixer_->StartEvent(std::move(start));
  channelFrames_ = frames;
}

void FlvPlayback::StopSound() {
  if (mixer_ && channel_) mixer_->StopChannel(channel_);
  channel_ = 0;
  channelFrames_ = 0;
}

double FlvPlayback::EndMs() const { return std::max(lastTagMs_, pcm_.size() / 2 / kFramesPerMs); }

double FlvPlayback::BufferLengthSeconds() const {
  if (state_ == State::Idle) return 0;
  return std::max(0.0, (complete_ ? EndMs() : lastTagMs_) - timeMs_) / 1000;
}

void FlvPlayback::Pause(bool paused) {
  if (state_ == State::Idle || paused == paused_) return;
  paused_ = paused;
  pending_.push_back(Status(paused ? "NetStream.Pause.Notify" : "NetStream.Unpause.Notify"));
  if (paused) {
    StopSound();
  } else if (state_ == State::Playing) {
    StartSound();
  }
}

void FlvPlayback::Seek(double seconds) {
  if (state_ == State::Idle) return;
  const double target = std::clamp(seconds * 1000, 0.0, lastTagMs_);
  // Pictures build on the key frame before them: play resumes there.
  std::size_t from = 0;
  double at = target;
  bool hasVideo = false;
  for (std::size_t i = 0; i < tags_.size() && tags_[i].timeMs <= target; ++i) {
    if (tags_[i].type != std::uint8_t(media::FlvTagType::Video)) continue;
    const auto packet =
        media::ReadFlvVideo(std::span<const std::uint8_t>(bytes_).subspan(tags_[i].offset, tags_[i].size));
    if (packet && packet->keyFrame) {
      from = i;
      at = tags_[i].timeMs;
      hasVideo = true;
    }
  }
  timeMs_ = at;
  video_.reset();
  videoNext_ = hasVideo ? from : tags_.size();
  if (!hasVideo) {
    // Without a key frame to start from, the pictures after the new place are decoded afresh.
    videoNext_ = 0;
    while (videoNext_ < tags_.size() && tags_[videoNext_].timeMs < at) ++videoNext_;
  }
  scriptNext_ = 0;
  while (scriptNext_ < tags_.size() && tags_[scriptNext_].timeMs < at) ++scriptNext_;
  StopSound();
  pending_.push_back(Status("NetStream.Seek.Notify"));
  state_ = State::Buffering;
  flushed_ = false;
}

void FlvPlayback::ShowVideoUpTo(double ms) {
  for (; videoNext_ < tags_.size() && tags_[videoNext_].timeMs <= ms; ++videoNext_) {
    const media::FlvTag& tag = tags_[videoNext_];
    if (tag.type != std::uint8_t(media::FlvTagType::Video)) continue;
    const auto packet = media::ReadFlvVideo(std::span<const std::uint8_t>(bytes_).subspan(tag.offset, tag.size));
    if (!packet) continue;
    if (!video_ || packet->codec != videoCodec_) {
      swf::DefineVideoStream stream;
      stream.codec = packet->codec;
      videoCodec_ = packet->codec;
      video_ = media::VideoDecoder::Create(stream);
      if (!video_) {
        Warn("uses a video codec the player cannot decode; it shows no picture");
        continue;
      }
    }
    if (auto picture = video_->Decode(packet->data)) {
      picture_ = std::move(*picture);
      ++serial_;
    } else {
      Warn("holds damaged video data");
    }
  }
}

void FlvPlayback::DeliverScriptsUpTo(double ms, std::vector<StreamEvent>& events) {
  for (; scriptNext_ < tags_.size() && tags_[scriptNext_].timeMs <= ms; ++scriptNext_) {
    const media::FlvTag& tag = tags_[scriptNext_];
    if (tag.type != std::uint8_t(media::FlvTagType::Script)) continue;
    auto call = media::ReadScriptCall(std::span<const std::uint8_t>(bytes_).subspan(tag.offset, tag.size));
    if (!call) continue;
    StreamEvent e;
    e.call = std::move(*call);
    events.push_back(std::move(e));
  }
}

std::vector<StreamEvent> FlvPlayback::Advance(double ms) {
  std::vector<StreamEvent> events = std::move(pending_);
  pending_.clear();
  if (state_ == State::Buffering) {
    DeliverScriptsUpTo(timeMs_, events);
    if (complete_ || lastTagMs_ - timeMs_ >= bufferTime * 1000) {
      events.push_back(Status("NetStream.Buffer.Full"));
      state_ = State::Playing;
      ShowVideoUpTo(timeMs_);
      StartSound();
    }
  } else if (state_ == State::Playing && !paused_) {
    timeMs_ += ms;
    if (!complete_ && timeMs_ > lastTagMs_) {
      // The file came too slowly: wait for more.
      timeMs_ = lastTagMs_;
      StopSound();
      state_ = State::Buffering;
      events.push_back(Status("NetStream.Buffer.Empty"));
    }
    ShowVideoUpTo(timeMs_);
    DeliverScriptsUpTo(timeMs_, events);
    // Sound that arrived after the channel was started plays on from the play head.
    if (!paused_ && state_ == State::Playing && pcm_.size() / 2 > channelFrames_ &&
        (!channel_ || (mixer_ && !mixer_->PositionMs(channel_))))
      StartSound();
  }
  if (state_ == State::Playing && complete_ && !flushed_) {
    flushed_ = true;
    events.push_back(Status("NetStream.Buffer.Flush"));
  }
  if (state_ == State::Playing && complete_ && timeMs_ >= EndMs()) {
    timeMs_ = EndMs();
    StopSound();
    state_ = State::Stopped;
    events.push_back(Status("NetStream.Play.Stop"));
    events.push_back(Status("NetStream.Buffer.Empty"));
  }
  return events;
}

}  // namespace engine
