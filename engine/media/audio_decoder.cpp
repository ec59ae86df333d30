#include "engine/media/audio_decoder.h"

#include <algorithm>

#include "engine/media/codec_log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace engine::media {
namespace {

using swf::SoundCodec;

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct ParserFree {
  void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};

AVCodecID CodecIdFor(const swf::SoundFormat& f) {
  switch (static_cast<SoundCodec>(f.codec)) {
    case SoundCodec::PcmNative:
    case SoundCodec::PcmLittle:
      return f.sixteenBit ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
    case SoundCodec::Adpcm:
      return AV_CODEC_ID_ADPCM_SWF;
    case SoundCodec::Mp3:
      return AV_CODEC_ID_MP3;
    case SoundCodec::Nellymoser16k:
    case SoundCodec::Nellymoser8k:
    case SoundCodec::Nellymoser:
      return AV_CODEC_ID_NELLYMOSER;
    case SoundCodec::G711ALaw:
      return AV_CODEC_ID_PCM_ALAW;
    case SoundCodec::G711MuLaw:
      return AV_CODEC_ID_PCM_MULAW;
    case SoundCodec::Speex:
      return AV_CODEC_ID_SPEEX;
  }
  return AV_CODEC_ID_NONE;
}

// Bytes that must stay together in one packet: a whole sample frame of PCM, a
// whole 256-sample block of Nellymoser. 0: the piece is one packet as given.
std::size_t UnitBytes(const swf::SoundFormat& f, int channels) {
  switch (static_cast<SoundCodec>(f.codec)) {
    case SoundCodec::PcmNative:
    case SoundCodec::PcmLittle:
      return static_cast<std::size_t>((f.sixteenBit ? 2 : 1) * channels);
    case SoundCodec::G711ALaw:
    case SoundCodec::G711MuLaw:
      return static_cast<std::size_t>(channels);
    case SoundCodec::Nellymoser16k:
    case SoundCodec::Nellymoser8k:
    case SoundCodec::Nellymoser:
      return 64;
    default:
      return 0;
  }
}

}  // namespace

struct AudioDecoder::Impl {
  swf::SoundFormat format;
  std::unique_ptr<AVCodecContext, CodecContextFree> codec;
  std::unique_ptr<AVCodecParserContext, ParserFree> parser;  // MP3: splits the data into frames
  std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
  std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
  std::unique_ptr<SwrContext, SwrFree> resampler;
  int inRate = 0;  // the rate the resampler was set up for
  std::size_t unit = 0;
  std::vector<std::uint8_t> carry;   // an incomplete unit left from the last piece
  std::vector<std::uint8_t> padded;  // the packet with the codec library's zero padding

  bool OpenCodec() {
    const AVCodec* decoder = avcodec_find_decoder(CodecIdFor(format));
    if (!decoder) return false;
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec) return false;
    // Nellymoser and Speex are mono whatever the format byte says.
    const bool mono =
        !format.stereo || codec->codec_id == AV_CODEC_ID_NELLYMOSER || codec->codec_id == AV_CODEC_ID_SPEEX;
    av_channel_layout_default(&codec->ch_layout, mono ? 1 : 2);
    codec->sample_rate = format.SampleRate();
    if (codec->codec_id == AV_CODEC_ID_ADPCM_SWF) codec->block_align = 0;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return false;
    return true;
  }

  bool Setup() {
    QuietCodecLog();
    if (!packet || !frame || !OpenCodec()) return false;
    if (codec->codec_id == AV_CODEC_ID_MP3) {
      parser.reset(av_parser_init(AV_CODEC_ID_MP3));
      if (!parser) return false;
    }
    unit = UnitBytes(format, codec->ch_layout.nb_channels);
    return true;
  }

  // Sets up the resampler for the decoder's output once its first frame is known.
  bool EnsureResampler(const AVFrame& f) {
    if (resampler) return true;
    // 5.5 kHz is 44100 / 8 exactly; the resampler takes whole rates, so it is
    // given the same ratio at twice the rates.
    int in = f.sample_rate > 0 ? f.sample_rate : codec->sample_rate;
    int out = kMixRate;
    if (in == 5512) {
      in = 11025;
      out = kMixRate * 2;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* s = nullptr;
    // The library of this version takes the layouts as non-const; it only reads them.
    if (swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_S16, out, const_cast<AVChannelLayout*>(&f.ch_layout),
                            static_cast<AVSampleFormat>(f.format), in, 0, nullptr) < 0)
      return false;
    resampler.reset(s);
    // Mono plays at full level on both sides (the library's own up-mix would
    // lower it by 3 dB).
    static constexpr double kMonoToStereo[2] = {1.0, 1.0};
    if (f.ch_layout.nb_channels == 1 && swr_set_matrix(resampler.get(), kMonoToStereo, 1) < 0) return false;
    if (swr_init(resampler.get()) < 0) {
      resampler.reset();
      return false;
    }
    inRate = in;
    return true;
  }

  bool Resample(const AVFrame* f, std::vector<std::int16_t>& out) {
    const int inSamples = f ? f->nb_samples : 0;
    const int room = swr_get_out_samples(resampler.get(), inSamples);
    // Past the longest sound kept the rest is dropped (a tiny damaged MP3 can
    // claim hours of output).
    if (room <= 0 || out.size() / 2 >= kMaxSoundFrames) return true;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(room) * 2);
    std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(out.data() + start);
    const int got = swr_convert(resampler.get(), &dst, room,
                                f ? const_cast<const std::uint8_t**>(f->extended_data) : nullptr, inSamples);
    out.resize(start + static_cast<std::size_t>(std::max(got, 0)) * 2);
    return got >= 0;
  }

  // Takes every frame the decoder has ready.
  bool Drain(std::vector<std::int16_t>& out) {
    while (true) {
      const int r = avcodec_receive_frame(codec.get(), frame.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      const bool ok = frame->ch_layout.nb_channels > 0 && EnsureResampler(*frame) && Resample(frame.get(), out);
      av_frame_unref(frame.get());
      if (!ok) return false;
    }
  }

  bool SendPacket(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& out) {
    if (size == 0) return true;
    padded.assign(data, data + size);
    padded.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = padded.data();
    packet->size = static_cast<int>(size);
    int r = avcodec_send_packet(codec.get(), packet.get());
    while (r == AVERROR(EAGAIN)) {
      if (!Drain(out)) return false;
      r = avcodec_send_packet(codec.get(), packet.get());
    }
    packet->data = nullptr;
    packet->size = 0;
    if (r < 0) return false;
    return Drain(out);
  }

  bool DecodeParsed(std::span<const std::uint8_t> data, std::vector<std::int16_t>& out) {
    // The parser needs its input padded too.
    std::vector<std::uint8_t> in(data.begin(), data.end());
    in.resize(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    const std::uint8_t* p = in.data();
    int left = static_cast<int>(data.size());
    while (left > 0) {
      std::uint8_t* frameData = nullptr;
      int frameSize = 0;
      const int used = av_parser_parse2(parser.get(), codec.get(), &frameData, &frameSize, p, left, AV_NOPTS_VALUE,
                                        AV_NOPTS_VALUE, 0);
      if (used < 0) return false;
      p += used;
      left -= used;
      if (frameSize > 0 && !SendPacket(frameData, static_cast<std::size_t>(frameSize), out)) return false;
      if (used == 0 && frameSize == 0) break;
    }
    return true;
  }

  // Speex frames are bit-packed with no length: the decoder takes one frame
  // per packet. A piece of constant-rate frames (what Flash writes) splits
  // evenly by its frame count, 320 samples a frame.
  bool DecodeSpeex(std::span<const std::uint8_t> data, std::uint32_t samples, std::vector<std::int16_t>& out) {
    const std::size_t frames = (samples + 319) / 320;
    if (frames <= 1 || data.size() % frames != 0) return SendPacket(data.data(), data.size(), out);
    const std::size_t size = data.size() / frames;
    for (std::size_t pos = 0; pos < data.size(); pos += size)
      if (!SendPacket(data.data() + pos, size, out)) return false;
    return true;
  }

  bool DecodeUnits(std::span<const std::uint8_t> data, std::vector<std::int16_t>& out) {
    if (unit == 0) return SendPacket(data.data(), data.size(), out);
    carry.insert(carry.end(), data.begin(), data.end());
    const std::size_t whole = carry.size() / unit * unit;
    // Large pieces go in packets of about 64 KiB, so no single frame is huge.
    const std::size_t step = std::max<std::size_t>(unit, (65536 / unit) * unit);
    bool ok = true;
    for (std::size_t pos = 0; ok && pos < whole; pos += step)
      ok = SendPacket(carry.data() + pos, std::min(step, whole - pos), out);
    carry.erase(carry.begin(), carry.begin() + static_cast<std::ptrdiff_t>(whole));
    return ok;
  }

  // After damage the codec may be in any state: start it afresh (the
  // resampler's setting stays, its delay is dropped).
  void Reset() {
    avcodec_flush_buffers(codec.get());
    carry.clear();
    if (parser) parser.reset(av_parser_init(AV_CODEC_ID_MP3));
  }
};

AudioDecoder::AudioDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::Create(const swf::SoundFormat& format) {
  auto impl = std::make_unique<Impl>();
  impl->format = format;
  if (!impl->Setup()) return nullptr;
  return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(impl)));
}

bool AudioDecoder::Decode(std::span<const std::uint8_t> data, std::vector<std::int16_t>& out, std::uint32_t samples) {
  const bool ok = impl_->parser                                 ? impl_->DecodeParsed(data, out)
                  : impl_->codec->codec_id == AV_CODEC_ID_SPEEX ? impl_->DecodeSpeex(data, samples, out)
                                                                : impl_->DecodeUnits(data, out);
  if (!ok) impl_->Reset();
  return ok;
}

void AudioDecoder::Finish(std::vector<std::int16_t>& out) {
  Impl& d = *impl_;
  if (d.parser) {
    // The parser holds back the last frame until it sees the end.
    std::uint8_t* frameData = nullptr;
    int frameSize = 0;
    av_parser_parse2(d.parser.get(), d.codec.get(), &frameData, &frameSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE,
                     0);
    if (frameSize > 0) d.SendPacket(frameData, static_cast<std::size_t>(frameSize), out);
  }
  if (avcodec_send_packet(d.codec.get(), nullptr) >= 0) d.Drain(out);
  if (d.resampler) d.Resample(nullptr, out);
  avcodec_flush_buffers(d.codec.get());
}

DecodedSound DecodeSound(const swf::DefineSound& sound) {
  DecodedSound result;
  auto decoder = AudioDecoder::Create(sound.format);
  if (!decoder) {
    result.ok = false;
    return result;
  }
  result.ok = decoder->Decode(sound.data, result.samples, sound.sampleCount);
  if (result.ok) decoder->Finish(result.samples);
  // Data that gives no sound at all is damaged too (an MP3 parser finds no frame in garbage).
  if (result.samples.empty() && !sound.data.empty()) result.ok = false;
  if (!result.ok) {
    result.samples.clear();
    return result;
  }
  const double scale = static_cast<double>(kMixRate) / sound.format.SampleRate();
  auto& s = result.samples;
  if (sound.seekSamples > 0) {
    const std::size_t skip = std::min(s.size() / 2, static_cast<std::size_t>(sound.seekSamples * scale)) * 2;
    s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(skip));
  }
  std::size_t frames = s.size() / 2;
  if (sound.sampleCount > 0) frames = std::min(frames, static_cast<std::size_t>(sound.sampleCount * scale + 0.5));
  frames = std::min(frames, kMaxSoundFrames);
  s.resize(frames * 2);
  s.shrink_to_fit();
  return result;
}

}  // namespace engine::media
