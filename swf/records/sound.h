#pragma once
// Sound records: the sound format byte, SOUNDINFO (stop, no-multiple, in and
// out points, loops, envelope), DefineSound, StartSound/StartSound2,
// SoundStreamHead/SoundStreamHead2 and SoundStreamBlock. Parsers return
// nullopt for a record too short to hold its fields; the sound data itself is
// a view into the tag body, checked later by the decoder.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swf {

// The codec numbers of the format byte's high nibble.
enum class SoundCodec : std::uint8_t {
  PcmNative = 0,  // uncompressed, the authoring machine's byte order (little-endian in practice)
  Adpcm = 1,
  Mp3 = 2,
  PcmLittle = 3,
  Nellymoser16k = 4,
  Nellymoser8k = 5,
  Nellymoser = 6,
  G711ALaw = 7,
  G711MuLaw = 8,
  Speex = 11,
};

// The format byte: codec, rate index, sample size and channels.
struct SoundFormat {
  std::uint8_t codec = 0;      // a SoundCodec value (others are unknown codecs)
  std::uint8_t rateIndex = 0;  // 0: 5.5 kHz, 1: 11 kHz, 2: 22 kHz, 3: 44 kHz
  bool sixteenBit = true;
  bool stereo = false;

  // Samples a second. The codec overrides the rate index for Nellymoser 8/16 kHz
  // and Speex (always 16 kHz); rate index 0 is 5512 (exactly 44100 / 8 is 5512.5).
  int SampleRate() const;
  bool operator==(const SoundFormat&) const = default;
};
SoundFormat ParseSoundFormat(std::uint8_t byte);

// One envelope point: at `pos44` (in 44.1 kHz samples from the start of the
// sound) the levels are left/32768 and right/32768.
struct SoundEnvelopePoint {
  std::uint32_t pos44 = 0;
  std::uint16_t left = 32768, right = 32768;
  bool operator==(const SoundEnvelopePoint&) const = default;
};

struct SoundInfo {
  bool syncStop = false;                  // stop every instance of the sound instead of starting one
  bool syncNoMultiple = false;            // do not start it while it already plays
  std::optional<std::uint32_t> inPoint;   // 44.1 kHz samples skipped at the start
  std::optional<std::uint32_t> outPoint;  // 44.1 kHz sample where playing ends
  std::uint16_t loops = 1;                // times it plays (0 is read as 1)
  std::vector<SoundEnvelopePoint> envelope;
  bool operator==(const SoundInfo&) const = default;
};

struct DefineSound {
  std::uint16_t id = 0;
  SoundFormat format;
  std::uint32_t sampleCount = 0;       // samples per channel, at the format's rate
  std::int16_t seekSamples = 0;        // MP3 only: samples to skip at the start (encoder delay)
  std::span<const std::uint8_t> data;  // the codec's data (after SeekSamples for MP3)
};

struct StartSound {
  std::uint16_t id = 0;   // StartSound
  std::string className;  // StartSound2: the exported class name
  SoundInfo info;
};

struct SoundStreamHead {
  SoundFormat playback;  // advisory: what the author asked the player to play at
  SoundFormat stream;
  std::uint16_t samplesPerBlock = 0;  // average samples per frame, at the stream's rate
  std::int16_t latencySeek = 0;       // MP3 only
};

struct SoundStreamBlock {
  std::uint16_t sampleCount = 0;  // MP3 only: samples in this block
  std::int16_t seekSamples = 0;   // MP3 only: samples to skip when playing starts at this block
  std::span<const std::uint8_t> data;
};

// Reads a SOUNDINFO record at the start of `bytes`; `used` (when given) gets
// its length in bytes.
std::optional<SoundInfo> ParseSoundInfo(std::span<const std::uint8_t> bytes, std::size_t* used = nullptr);
std::optional<DefineSound> ParseDefineSound(std::span<const std::uint8_t> body);
std::optional<StartSound> ParseStartSound(std::span<const std::uint8_t> body);
std::optional<StartSound> ParseStartSound2(std::span<const std::uint8_t> body);
std::optional<SoundStreamHead> ParseSoundStreamHead(std::span<const std::uint8_t> body);
// `codec` is the stream's codec from its head: only MP3 blocks carry a header.
std::optional<SoundStreamBlock> ParseSoundStreamBlock(std::span<const std::uint8_t> body, std::uint8_t codec);

}  // namespace swf
