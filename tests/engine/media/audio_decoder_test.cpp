#include "engine/media/audio_decoder.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/signal.h"
#include "tests/support/media_fixtures.h"

namespace {

using engine::media::AudioDecoder;
using engine::media::DecodeSound;

constexpr double kAmplitude = 12000;
constexpr double kHz = 440;

Bytes Join(const std::vector<Bytes>& packets) {
  Bytes all;
  for (const auto& p : packets) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<std::int16_t> U8Pcm(const std::vector<std::int16_t>& s16) {
  std::vector<std::int16_t> out;
  for (auto s : s16) out.push_back(static_cast<std::int16_t>((s >> 8) + 128));
  return out;
}

struct CodecCase {
  const char* name;
  int codec, rateIndex;
  bool stereo;
  int rate;          // the tone's rate as encoded
  double seconds;    // the tone's length
  double tolerance;  // level tolerance, as a fraction of the tone's RMS
};

// Encodes the case's tone into the codec's data; nullopt when an encoder is missing.
std::optional<Bytes> Encode(const CodecCase& c, std::uint32_t* samples) {
  const int channels = c.stereo ? 2 : 1;
  const auto tone = SineTone(c.rate, c.seconds, kHz, kAmplitude, channels);
  const std::string name = c.name;
  if (name == "pcm16") return PcmBytes(tone);
  if (name == "pcm8") {
    Bytes b;
    for (auto s : U8Pcm(tone)) b.push_back(static_cast<std::uint8_t>(s));
    return b;
  }
  if (name == "mp3") return EncodeMp3(tone, c.rate, channels);
  auto packets = EncodeFlvAudio(tone, c.rate, channels,
                                name == "adpcm"   ? "adpcm_swf"
                                : name == "mulaw" ? "pcm_mulaw"
                                : name == "speex" ? "libspeex"
                                                  : "nellymoser",
                                c.rate);
  if (!packets || packets->empty()) return std::nullopt;
  if (name == "adpcm") return packets->front();  // one packet: one header for the whole sound
  if (name == "speex") *samples = static_cast<std::uint32_t>(packets->size() * 320);
  return Join(*packets);
}

TEST(AudioDecoder, EveryCodecGivesTheToneAt44kStereo) {
  const CodecCase cases[] = {
      {"pcm16", 3, 1, false, 11025, 0.5, 0.02},
      {"pcm16", 0, 3, true, 44100, 0.5, 0.02},
      {"pcm8", 3, 0, false, 5512, 0.5, 0.05},
      {"adpcm", 1, 2, false, 22050, 4096 / 22050.0, 0.1},
      {"adpcm", 1, 3, true, 44100, 4096 / 44100.0, 0.1},
      {"mp3", 2, 2, false, 22050, 0.5, 0.15},
      {"mp3", 2, 3, true, 44100, 0.5, 0.15},
      {"nellymoser", 4, 0, false, 16000, 0.5, 0.25},
      {"nellymoser", 5, 0, false, 8000, 0.5, 0.25},
      {"nellymoser", 6, 2, false, 22050, 0.5, 0.25},
      {"mulaw", 8, 0, false, 8000, 0.5, 0.05},
      {"speex", 11, 0, false, 16000, 0.5, 0.4},
  };
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.rate));
    std::uint32_t samples = 0;
    const auto data = Encode(c, &samples);
    if (!data) {
      ADD_FAILURE() << "encoder missing or failed";
      continue;
    }
    swf::DefineSound sound;
    sound.format = swf::ParseSoundFormat(swftag::SoundFormatByte(c.codec, c.rateIndex, true, c.stereo));
    if (c.codec == 3 && std::string(c.name) == "pcm8") sound.format.sixteenBit = false;
    sound.data = *data;
    sound.sampleCount = samples;
    const auto decoded = DecodeSound(sound);
    ASSERT_TRUE(decoded.ok);
    const auto& s = decoded.samples;
    const double frames = s.size() / 2.0, want = c.seconds * 44100;
    // Codecs pad to whole blocks (Nellymoser 256 samples, MP3 1152 and its delay).
    EXPECT_NEAR(frames, want, 0.05 * want + 2400);
    const std::size_t from = s.size() / 8, to = std::min<std::size_t>(s.size() / 2, std::size_t(want)) - s.size() / 16;
    for (int channel : {0, 1}) {
      EXPECT_NEAR(audio_test::Pitch(s, channel, from, to), kHz, 10) << channel;
      EXPECT_NEAR(audio_test::Rms(s, channel, from, to), kAmplitude / std::sqrt(2.0), c.tolerance * kAmplitude)
          << channel;
    }
  }
}

TEST(AudioDecoder, Mp3SeekSamplesAndSampleCountTrimTheSound) {
  const auto tone = SineTone(44100, 0.5, kHz, kAmplitude);
  const auto mp3 = EncodeMp3(tone, 44100, 1);
  ASSERT_TRUE(mp3);
  swf::DefineSound sound;
  sound.format = swf::ParseSoundFormat(swftag::SoundFormatByte(2, 3, true, false));
  sound.data = *mp3;
  const auto whole = DecodeSound(sound);
  sound.seekSamples = 1000;
  sound.sampleCount = 10000;
  const auto trimmed = DecodeSound(sound);
  ASSERT_EQ(trimmed.samples.size(), 20000u);
  EXPECT_TRUE(std::equal(trimmed.samples.begin(), trimmed.samples.end(), whole.samples.begin() + 2000));
}

TEST(AudioDecoder, StreamPiecesDecodeLikeTheWhole) {
  const auto tone = SineTone(22050, 1.0, kHz, kAmplitude);
  const auto mp3 = EncodeMp3(tone, 22050, 1);
  ASSERT_TRUE(mp3);
  const auto format = swf::ParseSoundFormat(swftag::SoundFormatByte(2, 2, true, false));
  std::vector<std::int16_t> whole, pieces;
  AudioDecoder::Create(format)->Decode(*mp3, whole);
  auto decoder = AudioDecoder::Create(format);
  // Pieces that cut frames anywhere, as a careless writer's stream blocks would.
  for (std::size_t pos = 0; pos < mp3->size(); pos += 333)
    ASSERT_TRUE(decoder->Decode(std::span(*mp3).subspan(pos, std::min<std::size_t>(333, mp3->size() - pos)), pieces));
  EXPECT_GT(pieces.size(), 0.9 * 44100 * 2);
  EXPECT_NEAR(double(pieces.size()), double(whole.size()), 1152 * 4);
}

TEST(AudioDecoder, DamagedDataIsSilentAndNeverCrashes) {
  const auto tone = SineTone(22050, 0.3, kHz, kAmplitude);
  const auto mp3 = EncodeMp3(tone, 22050, 1);
  ASSERT_TRUE(mp3);
  const auto adpcm = EncodeFlvAudio(tone, 22050, 1, "adpcm_swf", 22050);
  ASSERT_TRUE(adpcm && !adpcm->empty());
  struct Case {
    int codec, rateIndex;
    Bytes data;
  };
  Bytes garbage(5000);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  Bytes flipped = *mp3;
  for (std::size_t i = 100; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
  const Case cases[] = {{2, 2, garbage},
                        {2, 2, flipped},
                        {2, 2, Bytes(mp3->begin(), mp3->begin() + 150)},
                        {1, 2, Bytes(adpcm->front().begin(), adpcm->front().begin() + 37)},
                        {1, 2, garbage},
                        {6, 2, Bytes(63, 0xFF)},
                        {11, 0, garbage},
                        {3, 3, Bytes{1}},
                        {15, 0, garbage}};
  for (const Case& c : cases) {
    swf::DefineSound sound;
    sound.format = swf::ParseSoundFormat(swftag::SoundFormatByte(c.codec, c.rateIndex, true, false));
    sound.data = c.data;
    const auto decoded = DecodeSound(sound);
    // Damage is either reported (and silent) or decodes to bounded, finite sound.
    if (!decoded.ok) {
      EXPECT_TRUE(decoded.samples.empty());
    }
    EXPECT_LT(decoded.samples.size(), std::size_t{44100} * 2 * 10);
  }
  EXPECT_FALSE(AudioDecoder::Create(swf::ParseSoundFormat(0xF0)));
}

}  // namespace
