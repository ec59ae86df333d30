#pragma once
// Sound decoding through libavcodec and libswresample: any SWF sound codec in,
// 44.1 kHz interleaved stereo signed 16-bit out (the mixer's one format).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "swf/records/sound.h"

namespace engine::media {

inline constexpr int kMixRate = 44100;  // samples a second per channel of the mix

class AudioDecoder {
 public:
  // Null when the codec library has no decoder for the format.
  static std::unique_ptr<AudioDecoder> Create(const swf::SoundFormat& format);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // Decodes the next piece of the codec's data (a whole sound, or one stream
  // block) and appends its samples to `out`. MP3 and PCM may be split
  // anywhere; ADPCM pieces start with their own header. False when the data is
  // damaged: what decoded before the damage is kept, and the decoder starts
  // afresh on the next piece. `samples` (the piece's sample count, when
  // known) lets Speex pieces be split into their frames.
  bool Decode(std::span<const std::uint8_t> data, std::vector<std::int16_t>& out, std::uint32_t samples = 0);
  // The data has ended: appends what the decoder and resampler still hold.
  void Finish(std::vector<std::int16_t>& out);

 private:
  struct Impl;
  explicit AudioDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

struct DecodedSound {
  std::vector<std::int16_t> samples;  // 44.1 kHz interleaved stereo
  bool ok = true;                     // false: unknown codec or damaged data (samples then empty)
};

// Decodes a whole DefineSound: skips its MP3 seek samples and ends it at its
// sample count. Damaged data gives no samples at all (a silent sound).
DecodedSound DecodeSound(const swf::DefineSound& sound);

// Frames of the mix (pairs of samples) at most kept for one sound: ten minutes.
inline constexpr std::size_t kMaxSoundFrames = std::size_t{kMixRate} * 600;

}  // namespace engine::media
