#pragma once
// Sound and video fixtures made at test time: tones and pictures generated in
// code, encoded by the system's encoders (lame, ffmpeg) into the codecs a SWF
// carries, and the tags that hold them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/swf_writer.h"

// A sine tone of `hz` at `amplitude` (0..32767), `channels` interleaved; with
// two channels the right one is silent when `leftOnly`.
std::vector<std::int16_t> SineTone(int rate, double seconds, double hz, double amplitude, int channels = 1,
                                   bool leftOnly = false);
// Little-endian bytes of 16-bit samples.
Bytes PcmBytes(const std::vector<std::int16_t>& samples);

// MP3 frames from lame (no Xing/LAME info frame); nullopt when lame is missing or fails.
std::optional<Bytes> EncodeMp3(const std::vector<std::int16_t>& pcm, int rate, int channels, int kbps = 64);
// The whole MP3 frames of `mp3`, each on its own.
std::vector<Bytes> SplitMp3Frames(const Bytes& mp3);
// The audio packets ffmpeg writes into an FLV for `codec` (adpcm_swf,
// nellymoser, pcm_mulaw, libspeex, ...), each without its FLV flags byte;
// the input is resampled to `outRate`. Nullopt when ffmpeg is missing or fails.
std::optional<std::vector<Bytes>> EncodeFlvAudio(const std::vector<std::int16_t>& pcm, int rate, int channels,
                                                 const std::string& codec, int outRate);

// A test picture of w x h: four coloured quarters shifted by `frame` px, as
// packed 8-bit RGB.
Bytes QuarterPicture(int w, int h, int frame);
// The video packets ffmpeg writes into an FLV for `codec` (flv1, flashsv,
// flashsv2), each without its FLV flags byte. Nullopt when ffmpeg fails.
std::optional<std::vector<Bytes>> EncodeFlvVideo(const std::vector<Bytes>& rgbFrames, int w, int h,
                                                 const std::string& codec);

// An FLV file: its header (audio and video flags from the tags given) and the
// tags, each with its type (8 audio, 9 video, 18 script data), stamp and body.
struct FlvTagSpec {
  std::uint8_t type = 9;
  std::uint32_t timeMs = 0;
  Bytes body;
};
Bytes FlvFile(const std::vector<FlvTagSpec>& tags);

namespace swftag {
// The sound format byte: codec 0..15, rate index 0..3 (5.5/11/22/44 kHz).
std::uint8_t SoundFormatByte(int codec, int rateIndex, bool sixteenBit, bool stereo);
struct SoundInfoFields {
  bool syncStop = false, noMultiple = false;
  std::optional<std::uint32_t> inPoint, outPoint;
  std::optional<std::uint16_t> loops;
  std::vector<std::array<std::uint32_t, 3>> envelope;  // pos44, left, right
};
Bytes SoundInfoBytes(const SoundInfoFields& info);
SwfTag DefineSoundTag(std::uint16_t id, std::uint8_t format, std::uint32_t sampleCount, const Bytes& data,
                      std::optional<std::int16_t> mp3SeekSamples = std::nullopt);
SwfTag StartSoundTag(std::uint16_t id, const SoundInfoFields& info = {});
SwfTag SoundStreamHeadTag(std::uint8_t format, std::uint16_t samplesPerBlock, bool mp3);
// `mp3Samples` gives the MP3 block header (sample count, seek 0).
SwfTag SoundStreamBlockTag(const Bytes& data, std::optional<std::uint16_t> mp3Samples = std::nullopt);
SwfTag DefineVideoStreamTag(std::uint16_t id, std::uint16_t frames, std::uint16_t w, std::uint16_t h,
                            std::uint8_t codec, bool smoothing = false);
SwfTag VideoFrameTag(std::uint16_t id, std::uint16_t frame, const Bytes& packet);
}  // namespace swftag
