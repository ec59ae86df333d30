#pragma once
// The playback of a progressive FLV file for a NetStream: the file's bytes as
// they arrive, a play head moved by the movie's frames, the pictures of its
// video tags (shown by the videos it is attached to), its audio through the
// mixer, and the status events and script data calls a NetStream reports.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/display/video.h"
#include "engine/media/amf0.h"
#include "engine/media/audio_decoder.h"
#include "engine/media/flv_reader.h"
#include "engine/media/video_decoder.h"
#include "engine/render/bitmap.h"

namespace engine {

// Largest FLV file a stream keeps, in bytes.
inline constexpr std::size_t kMaxFlvBytes = 256u << 20;

struct StreamEvent {
  // A status event (code and level) or, when `call` is set, a script data tag's call.
  std::string code;
  std::string level = "status";
  std::optional<media::ScriptCall> call;
};

class FlvPlayback final : public VideoFeed {
 public:
  // `mixer` plays the audio (none: silent); `name` says whose stream it is in warnings.
  FlvPlayback(audio::Mixer* mixer, std::string name);
  ~FlvPlayback() override;
  FlvPlayback(const FlvPlayback&) = delete;
  FlvPlayback& operator=(const FlvPlayback&) = delete;

  // A new file starts playing (the old one is forgotten): Play.Start, then buffering.
  void Start();
  // The file could not be had at all: StreamNotFound, and nothing plays.
  void NotFound();
  // More of the file arrived.
  void Append(std::span<const std::uint8_t> bytes);
  // The file is complete (`total` bytes; a broken-off download ends short).
  void Finish();
  void Pause(bool paused);
  bool Paused() const { return paused_; }
  // Moves the play head to the key frame at or before `seconds`.
  void Seek(double seconds);
  // Stops playing and forgets the file (NetStream.close).
  void Close();

  // One movie frame: `ms` of play time passes. Returns the events due, in order.
  std::vector<StreamEvent> Advance(double ms);

  double TimeSeconds() const { return timeMs_ / 1000; }
  // Seconds of data loaded ahead of the play head.
  double BufferLengthSeconds() const;
  double bufferTime = 0.1;  // seconds to hold before playing
  std::uint64_t BytesLoaded() const { return bytes_.size(); }
  std::uint64_t BytesTotal() const { return bytes_.size(); }
  bool Active() const { return state_ != State::Idle; }

  // VideoFeed
  const render::Bitmap* Picture() override { return picture_ ? &*picture_ : nullptr; }
  std::uint32_t PictureSerial() const override { return serial_; }

 private:
  enum class State { Idle, Buffering, Playing, Stopped };
  void Scan(std::vector<StreamEvent>& events);
  void DecodeAudio(const media::FlvTag& tag);
  void ShowVideoUpTo(double ms);
  void DeliverScriptsUpTo(double ms, std::vector<StreamEvent>& events);
  double EndMs() const;
  void StartSound();
  void StopSound();
  void Warn(const std::string& what);

  audio::Mixer* mixer_;
  std::string name_;
  State state_ = State::Idle;
  std::vector<std::uint8_t> bytes_;
  std::optional<media::FlvHeader> header_;
  std::vector<media::FlvTag> tags_;
  std::size_t next_ = 0;   // where the next tag's back-pointer is
  bool complete_ = false;  // the whole file is in
  bool flushed_ = false;   // Buffer.Flush was said for this play
  bool paused_ = false;
  bool warned_ = false;
  double timeMs_ = 0;     // the play head
  double lastTagMs_ = 0;  // the latest stamp loaded
  std::vector<StreamEvent> pending_;

  // Video: the tags decoded so far and the picture they left.
  std::unique_ptr<media::VideoDecoder> video_;
  std::uint8_t videoCodec_ = 0;
  std::size_t videoNext_ = 0;   // the next tag (index into tags_) to look at for video
  std::size_t scriptNext_ = 0;  // the next tag to look at for script data
  std::optional<render::Bitmap> picture_;
  std::uint32_t serial_ = 0;

  // Audio: the whole file's sound decoded as it arrives, played from the play head.
  std::unique_ptr<media::AudioDecoder> audioDecoder_;
  std::optional<std::uint8_t> audioFormat_;
  std::size_t audioNext_ = 0;  // the next tag to decode for audio
  std::vector<std::int16_t> pcm_;
  audio::ChannelId channel_ = 0;
  std::size_t channelFrames_ = 0;  // the samples (frames) the playing channel was given
};

}  // namespace engine
