#include "tests/support/media_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>

#include "tests/support/temp_dir.h"

namespace {

std::optional<Bytes> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

std::vector<std::int16_t> SineTone(int rate, double seconds, double hz, double amplitude, int channels, bool leftOnly) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
    for (int c = 0; c < channels; ++c) out[i * channels + c] = (leftOnly && c == 1) ? 0 : v;
  }
  return out;
}

Bytes PcmBytes(const std::vector<std::int16_t>& samples) {
  Bytes b;
  b.reserve(samples.size() * 2);
  for (std::int16_t s : samples) {
    b.push_back(static_cast<std::uint8_t>(s & 0xFF));
    b.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(s) >> 8) & 0xFF));
  }
  return b;
}

std::optional<Bytes> EncodeMp3(const std::vector<std::int16_t>& pcm, int rate, int channels, int kbps) {
  TempDir dir("tavlo-mp3");
  WriteFileBytes(dir.Path() + "/in.raw", PcmBytes(pcm));
  char khz[32];
  std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
  const std::string cmd = "lame -r -s " + std::string(khz) + " --bitwidth 16 --signed --little-endian -m " +
                          (channels == 2 ? "s" : "m") + " -t --cbr -b " + std::to_string(kbps) + " --quiet '" +
                          dir.Path() + "/in.raw' '" + dir.Path() + "/out.mp3'";
  if (!Run(cmd)) return std::nullopt;
  return ReadAll(dir.Path() + "/out.mp3");
}

std::vector<Bytes> SplitMp3Frames(const Bytes& mp3) {
  static constexpr int kBitrates[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static constexpr int kRates[3] = {44100, 48000, 32000};
  std::vector<Bytes> frames;
  std::size_t pos = 0;
  while (pos + 4 <= mp3.size()) {
    if (mp3[pos] != 0xFF || (mp3[pos + 1] & 0xE0) != 0xE0) {
      ++pos;
      continue;
    }
    const int version = (mp3[pos + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int bitrate = kBitrates[version == 3 ? 0 : 1][mp3[pos + 2] >> 4] * 1000;
    const int rateIndex = (mp3[pos + 2] >> 2) & 3;
    if (bitrate == 0 || rateIndex == 3 || version == 1) {
      ++pos;
      continue;
    }
    const int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int padding = (mp3[pos + 2] >> 1) & 1;
    const std::size_t length = static_cast<std::size_t>((version == 3 ? 144 : 72) * bitrate / rate + padding);
    if (pos + length > mp3.size()) break;
    frames.emplace_back(mp3.begin() + static_cast<std::ptrdiff_t>(pos),
                        mp3.begin() + static_cast<std::ptrdiff_t>(pos + length));
    pos += length;
  }
  return frames;
}

namespace {
// The payloads of the FLV's tags of `type` (8 audio, 9 video) without their flags byte.
std::optional<std::vector<Bytes>> FlvPackets(const std::string& path, std::uint8_t wanted) {
  const auto flv = ReadAll(path);
  if (!flv || flv->size() < 13) return std::nullopt;
  std::vector<Bytes> packets;
  const Bytes& f = *flv;
  std::size_t pos = 9 + 4;  // FLV header, first previous-tag size
  while (pos + 11 <= f.size()) {
    const std::uint8_t type = f[pos];
    const std::size_t size = (std::size_t{f[pos + 1]} << 16) | (std::size_t{f[pos + 2]} << 8) | f[pos + 3];
    const std::size_t data = pos + 11;
    if (data + size > f.size()) break;
    if (type == wanted && size > 1)
      packets.emplace_back(f.begin() + static_cast<std::ptrdiff_t>(data + 1),
                           f.begin() + static_cast<std::ptrdiff_t>(data + size));
    pos = data + size + 4;
  }
  return packets;
}
}  // namespace

std::optional<std::vector<Bytes>> EncodeFlvAudio(const std::vector<std::int16_t>& pcm, int rate, int channels,
                                                 const std::string& codec, int outRate) {
  TempDir dir("tavlo-flv");
  WriteFileBytes(dir.Path() + "/in.raw", PcmBytes(pcm));
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -f s16le -ar " + std::to_string(rate) +
                          " -ac " + std::to_string(channels) + " -i '" + dir.Path() + "/in.raw' -ar " +
                          std::to_string(outRate) + " -c:a " + codec + " -f flv '" + dir.Path() + "/out.flv'";
  if (!Run(cmd)) return std::nullopt;
  return FlvPackets(dir.Path() + "/out.flv", 8);
}

Bytes QuarterPicture(int w, int h, int frame) {
  static constexpr std::uint8_t kColors[4][3] = {{220, 40, 40}, {40, 200, 60}, {50, 60, 230}, {240, 230, 50}};
  Bytes rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int q = ((x + frame) % w >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0);
      for (int c = 0; c < 3; ++c) rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] = kColors[q][c];
    }
  return rgb;
}

std::optional<std::vector<Bytes>> EncodeFlvVideo(const std::vector<Bytes>& rgbFrames, int w, int h,
                                                 const std::string& codec) {
  TempDir dir("tavlo-flv");
  Bytes all;
  for (const auto& f : rgbFrames) all.insert(all.end(), f.begin(), f.end());
  WriteFileBytes(dir.Path() + "/in.raw", all);
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -f rawvideo -pix_fmt rgb24 -s " +
                          std::to_string(w) + "x" + std::to_string(h) + " -r 10 -i '" + dir.Path() + "/in.raw' -c:v " +
                          codec + (codec == "flv1" ? " -q:v 2" : "") + " -f flv '" + dir.Path() + "/out.flv'";
  if (!Run(cmd)) return std::nullopt;
  return FlvPackets(dir.Path() + "/out.flv", 9);
}

Bytes FlvFile(const std::vector<FlvTagSpec>& tags) {
  std::uint8_t flags = 0;
  for (const auto& t : tags) flags |= t.type == 8 ? 0x04 : t.type == 9 ? 0x01 : 0;
  Bytes b = {'F', 'L', 'V', 1, flags, 0, 0, 0, 9};
  auto be = [&b](std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::uint32_t previous = 0;
  for (const auto& t : tags) {
    be(previous, 4);
    b.push_back(t.type);
    be(static_cast<std::uint32_t>(t.body.size()), 3);
    be(t.timeMs & 0xFFFFFF, 3);
    b.push_back(static_cast<std::uint8_t>(t.timeMs >> 24));
    be(0, 3);
    b.insert(b.end(), t.body.begin(), t.body.end());
    previous = static_cast<std::uint32_t>(11 + t.body.size());
  }
  be(previous, 4);
  return b;
}

namespace swftag {
namespace {
void PutU16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}
}  // namespace

std::uint8_t SoundFormatByte(int codec, int rateIndex, bool sixteenBit, bool stereo) {
  return static_cast<std::uint8_t>((codec << 4) | (rateIndex << 2) | (sixteenBit ? 2 : 0) | (stereo ? 1 : 0));
}

Bytes SoundInfoBytes(const SoundInfoFields& info) {
  Bytes b;
  b.push_back(static_cast<std::uint8_t>((info.syncStop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) |
                                        (info.envelope.empty() ? 0 : 0x08) | (info.loops ? 0x04 : 0) |
                                        (info.outPoint ? 0x02 : 0) | (info.inPoint ? 0x01 : 0)));
  if (info.inPoint) PutU32(b, *info.inPoint);
  if (info.outPoint) PutU32(b, *info.outPoint);
  if (info.loops) PutU16(b, *info.loops);
  if (!info.envelope.empty()) {
    b.push_back(static_cast<std::uint8_t>(info.envelope.size()));
    for (const auto& p : info.envelope) {
      PutU32(b, p[0]);
      PutU16(b, p[1]);
      PutU16(b, p[2]);
    }
  }
  return b;
}

SwfTag DefineSoundTag(std::uint16_t id, std::uint8_t format, std::uint32_t sampleCount, const Bytes& data,
                      std::optional<std::int16_t> mp3SeekSamples) {
  SwfTag t{swf::tag::DefineSound, {}};
  PutU16(t.body, id);
  t.body.push_back(format);
  PutU32(t.body, sampleCount);
  if (mp3SeekSamples) PutU16(t.body, static_cast<std::uint16_t>(*mp3SeekSamples));
  t.body.insert(t.body.end(), data.begin(), data.end());
  return t;
}

SwfTag StartSoundTag(std::uint16_t id, const SoundInfoFields& info) {
  SwfTag t{swf::tag::StartSound, {}};
  PutU16(t.body, id);
  const Bytes i = SoundInfoBytes(info);
  t.body.insert(t.body.end(), i.begin(), i.end());
  return t;
}

SwfTag SoundStreamHeadTag(std::uint8_t format, std::uint16_t samplesPerBlock, bool mp3) {
  SwfTag t{swf::tag::SoundStreamHead2, {}};
  t.body.push_back(format & 0x0F);
  t.body.push_back(format);
  PutU16(t.body, samplesPerBlock);
  if (mp3) PutU16(t.body, 0);
  return t;
}

SwfTag SoundStreamBlockTag(const Bytes& data, std::optional<std::uint16_t> mp3Samples) {
  SwfTag t{swf::tag::SoundStreamBlock, {}};
  if (mp3Samples) {
    PutU16(t.body, *mp3Samples);
    PutU16(t.body, 0);
  }
  t.body.insert(t.body.end(), data.begin(), data.end());
  return t;
}
SwfTag DefineVideoStreamTag(std::uint16_t id, std::uint16_t frames, std::uint16_t w, std::uint16_t h,
                            std::uint8_t codec, bool smoothing) {
  SwfTag t{swf::tag::DefineVideoStream, {}};
  PutU16(t.body, id);
  PutU16(t.body, frames);
  PutU16(t.body, w);
  PutU16(t.body, h);
  t.body.push_back(smoothing ? 1 : 0);
  t.body.push_back(codec);
  return t;
}

SwfTag VideoFrameTag(std::uint16_t id, std::uint16_t frame, const Bytes& packet) {
  SwfTag t{swf::tag::VideoFrame, {}};
  PutU16(t.body, id);
  PutU16(t.body, frame);
  t.body.insert(t.body.end(), packet.begin(), packet.end());
  return t;
}
}  // namespace swftag
