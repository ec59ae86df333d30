/*
 * Parses the sound tags and the SOUNDINFO record into the structs of sound.h. A small
 * little-endian byte cursor reads each field and, instead of failing partway through, records that
 * it ran short, so each parser checks once after its fixed fields. Sample data is returned as a
 * span into the given body, so the body bytes must outlive the results. The format byte is decoded
 * by ParseSoundFormat, and SampleRate turns codec and rate index into samples per second.
 */
#include "swf/records/sound.h"

namespace swf {
namespace {

// Little-endian fields from a span; reading past the end sets `short_`.
class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Past the end it returns 0 and sets short_, so a multi-byte read that runs out still yields a
  // value, but tooShort() reports it.
  std::uint8_t U8() {
    if (pos_ >= bytes_.size()) {
      short_ = true;
      return 0;
    }
    return bytes_[pos_++];
  }
  std::uint16_t U16() {
    // The low byte is read in its own statement so that it is surely taken before the high byte;
    // for example bytes 0x34 0x12 give 0x1234.
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  // Reads up to a zero byte. Running off the end ends the loop too, because U8 then returns 0, and
  // tooShort() tells the two cases apart.
  std::string CString() {
    std::string s;
    while (true) {
      const std::uint8_t c = U8();
      if (c == 0) break;
      s.push_back(static_cast<char>(c));
    }
    return s;
  }
  // Returns an empty span when the cursor is at or past the end, so subspan is never called out of
  // range.
  std::span<const std::uint8_t> Rest() const {
    return pos_ < bytes_.size() ? bytes_.subspan(pos_) : std::span<const std::uint8_t>{};
  }
  std::size_t pos() const { return pos_; }
  bool tooShort() const { return short_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool short_ = false;
};

}  // namespace

int SoundFormat::SampleRate() const {
  switch (static_cast<SoundCodec>(codec)) {
    case SoundCodec::Nellymoser16k:
    case SoundCodec::Speex:
      return 16000;
    case SoundCodec::Nellymoser8k:
    case SoundCodec::G711ALaw:
    case SoundCodec::G711MuLaw:
      // For Nellymoser 8k and the two G.711 codecs, only rate index 0 means 8000; any other index
      // falls through to the table, so index 1 gives 11025.
      if (rateIndex == 0) return 8000;
      break;
    default:
      break;
  }
  static constexpr int kRates[] = {5512, 11025, 22050, 44100};
  // The mask keeps any stored index within the four table entries.
  return kRates[rateIndex & 3];
}

// Codec in the high nibble, rate index in bits 2 and 3, sample size in bit 1, channels in bit 0.
// For example, 0x2F gives codec 2, rate index 3, 16-bit stereo.
SoundFormat ParseSoundFormat(std::uint8_t byte) {
  SoundFormat f;
  f.codec = byte >> 4;
  f.rateIndex = (byte >> 2) & 3;
  f.sixteenBit = (byte & 2) != 0;
  f.stereo = (byte & 1) != 0;
  return f;
}

std::optional<SoundInfo> ParseSoundInfo(std::span<const std::uint8_t> bytes, std::size_t* used) {
  ByteCursor in(bytes);
  const std::uint8_t flags = in.U8();
  SoundInfo info;
  // The two high flags are sync options; the four low flags mark which of the optional fields
  // follow, in the order in point, out point, loops, envelope.
  info.syncStop = (flags & 0x20) != 0;
  info.syncNoMultiple = (flags & 0x10) != 0;
  if (flags & 0x01) info.inPoint = in.U32();
  if (flags & 0x02) info.outPoint = in.U32();
  if (flags & 0x04) info.loops = in.U16();
  // An explicit loop count of 0 and an absent one both end up as 1.
  if (info.loops == 0) info.loops = 1;
  if (flags & 0x08) {
    // At most 255 points of 8 bytes each; a count larger than the data makes the cursor run short
    // and the whole record nullopt.
    const std::uint8_t points = in.U8();
    info.envelope.reserve(points);
    for (int i = 0; i < points; ++i) {
      SoundEnvelopePoint p;
      p.pos44 = in.U32();
      p.left = in.U16();
      p.right = in.U16();
      info.envelope.push_back(p);
    }
  }
  if (in.tooShort()) return std::nullopt;
  // used is written only on success.
  if (used) *used = in.pos();
  return info;
}

std::optional<DefineSound> ParseDefineSound(std::span<const std::uint8_t> body) {
  ByteCursor in(body);
  DefineSound s;
  s.id = in.U16();
  s.format = ParseSoundFormat(in.U8());
  s.sampleCount = in.U32();
  // Only MP3 sounds carry the signed SeekSamples field before the data.
  if (s.format.codec == static_cast<std::uint8_t>(SoundCodec::Mp3)) s.seekSamples = in.S16();
  if (in.tooShort()) return std::nullopt;
  s.data = in.Rest();
  return s;
}

std::optional<StartSound> ParseStartSound(std::span<const std::uint8_t> body) {
  // Two bytes of id plus at least the SOUNDINFO flags byte.
  if (body.size() < 3) return std::nullopt;
  StartSound s;
  s.id = static_cast<std::uint16_t>(body[0] | (body[1] << 8));
  auto info = ParseSoundInfo(body.subspan(2));
  if (!info) return std::nullopt;
  s.info = std::move(*info);
  return s;
}

std::optional<StartSound> ParseStartSound2(std::span<const std::uint8_t> body) {
  ByteCursor in(body);
  StartSound s;
  s.className = in.CString();
  // A class name without a terminator runs to the end of the body and is rejected here.
  if (in.tooShort()) return std::nullopt;
  auto info = ParseSoundInfo(in.Rest());
  if (!info) return std::nullopt;
  s.info = std::move(*info);
  return s;
}

std::optional<SoundStreamHead> ParseSoundStreamHead(std::span<const std::uint8_t> body) {
  ByteCursor in(body);
  SoundStreamHead h;
  // Only the low nibble of the first byte is meaningful, so the mask leaves codec 0 in the
  // playback format.
  h.playback = ParseSoundFormat(in.U8() & 0x0F);
  h.stream = ParseSoundFormat(in.U8());
  h.samplesPerBlock = in.U16();
  if (in.tooShort()) return std::nullopt;
  // LatencySeek is present for MP3 streams; some writers leave it out.
  if (h.stream.codec == static_cast<std::uint8_t>(SoundCodec::Mp3) && body.size() >= 6) h.latencySeek = in.S16();
  return h;
}

std::optional<SoundStreamBlock> ParseSoundStreamBlock(std::span<const std::uint8_t> body, std::uint8_t codec) {
  ByteCursor in(body);
  SoundStreamBlock b;
  // Any other codec has no block header, so the whole body, possibly empty, becomes the data.
  if (codec == static_cast<std::uint8_t>(SoundCodec::Mp3)) {
    b.sampleCount = in.U16();
    b.seekSamples = in.S16();
    if (in.tooShort()) return std::nullopt;
  }
  b.data = in.Rest();
  return b;
}

}  // namespace swf
