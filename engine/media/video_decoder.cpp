#include "engine/media/video_decoder.h"

#include <algorithm>
#include <array>

#include "engine/media/codec_log.h"
#include "engine/media/h263_deblock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace engine::media {
namespace {

using swf::VideoCodec;

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

AVCodecID CodecIdFor(std::uint8_t codec) {
  switch (static_cast<VideoCodec>(codec)) {
    case VideoCodec::SorensonH263:
      return AV_CODEC_ID_FLV1;
    case VideoCodec::ScreenVideo:
      return AV_CODEC_ID_FLASHSV;
    case VideoCodec::Vp6:
      return AV_CODEC_ID_VP6F;
    case VideoCodec::Vp6Alpha:
      return AV_CODEC_ID_VP6A;
    case VideoCodec::ScreenVideo2:
      return AV_CODEC_ID_FLASHSV2;
  }
  return AV_CODEC_ID_NONE;
}

std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// BT.601 studio-range YUV to RGB in 16.16 fixed point.
std::uint32_t YuvToArgb(int y, int u, int v, int a) {
  const int c = (y - 16) * 76309, d = u - 128, e = v - 128;
  int r = Clamp8((c + 104597 * e + 32768) >> 16);
  int g = Clamp8((c - 25675 * d - 53279 * e + 32768) >> 16);
  int b = Clamp8((c + 132201 * d + 32768) >> 16);
  if (a != 255) {
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
  }
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// A planar 4:2:0 picture's planes, each with its row stride.
struct Planes {
  std::array<const std::uint8_t*, 4> data{};
  std::array<int, 4> stride{};
};

// Copies of a frame's luma and chroma planes with the edges between their
// blocks filtered; the decoder's own planes stay as they are, since later
// frames are predicted from them.
class DeblockedPlanes {
 public:
  DeblockedPlanes(const AVFrame& f, int quantizer) {
    const int cw = (f.width + 1) / 2, ch = (f.height + 1) / 2;
    const int widths[3] = {f.width, cw, cw}, heights[3] = {f.height, ch, ch};
    for (int i = 0; i < 3; ++i) {
      std::vector<std::uint8_t>& plane = copies_[static_cast<std::size_t>(i)];
      plane.resize(static_cast<std::size_t>(widths[i]) * heights[i]);
      for (int y = 0; y < heights[i]; ++y)
        std::copy_n(f.data[i] + static_cast<std::ptrdiff_t>(y) * f.linesize[i], widths[i],
                    plane.data() + static_cast<std::ptrdiff_t>(y) * widths[i]);
      DeblockPlane(plane.data(), widths[i], widths[i], heights[i], quantizer);
      planes_.data[static_cast<std::size_t>(i)] = plane.data();
      planes_.stride[static_cast<std::size_t>(i)] = widths[i];
    }
    planes_.data[3] = f.data[3];
    planes_.stride[3] = f.linesize[3];
  }
  const Planes& Get() const { return planes_; }

 private:
  std::array<std::vector<std::uint8_t>, 3> copies_;
  Planes planes_;
};

Planes FramePlanes(const AVFrame& f) {
  Planes p;
  for (std::size_t i = 0; i < 4; ++i) {
    p.data[i] = f.data[i];
    p.stride[i] = f.linesize[i];
  }
  return p;
}

bool IsYuv420(const AVFrame& f) {
  const auto format = static_cast<AVPixelFormat>(f.format);
  return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVA420P;
}

// The decoders' output formats: planar 4:2:0 (with alpha for VP6A) and packed BGR.
std::optional<render::Bitmap> ToPicture(const AVFrame& f, const Planes& planes) {
  render::Bitmap p;
  p.width = f.width;
  p.height = f.height;
  p.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
  const auto format = static_cast<AVPixelFormat>(f.format);
  auto row = [&](std::size_t plane, int y) {
    return planes.data[plane] + static_cast<std::ptrdiff_t>(y) * planes.stride[plane];
  };
  for (int y = 0; y < f.height; ++y) {
    std::uint32_t* out = p.pixels.data() + static_cast<std::size_t>(y) * f.width;
    if (IsYuv420(f)) {
      const std::uint8_t *ys = row(0, y), *us = row(1, y / 2), *vs = row(2, y / 2);
      const std::uint8_t* as = format == AV_PIX_FMT_YUVA420P ? row(3, y) : nullptr;
      for (int x = 0; x < f.width; ++x) out[x] = YuvToArgb(ys[x], us[x / 2], vs[x / 2], as ? as[x] : 255);
      if (as) p.opaque = false;
    } else if (format == AV_PIX_FMT_BGR24) {
      const std::uint8_t* s = row(0, y);
      for (int x = 0; x < f.width; ++x)
        out[x] = 0xFF000000u | (std::uint32_t{s[3 * x + 2]} << 16) | (std::uint32_t{s[3 * x + 1]} << 8) | s[3 * x];
    } else {
      return std::nullopt;
    }
  }
  return p;
}

// The picture of a decoded frame, its block edges filtered when `deblockQuantizer` is set.
std::optional<render::Bitmap> Picture(const AVFrame& f, int deblockQuantizer) {
  if (f.width <= 0 || f.height <= 0 || f.width > kMaxVideoSide || f.height > kMaxVideoSide) return std::nullopt;
  if (deblockQuantizer > 0 && IsYuv420(f)) return ToPicture(f, DeblockedPlanes(f, deblockQuantizer).Get());
  return ToPicture(f, FramePlanes(f));
}

}  // namespace

struct VideoDecoder::Impl {
  std::unique_ptr<AVCodecContext, CodecContextFree> codec;
  std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
  std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
  std::vector<std::uint8_t> padded;
  bool first = true;
  bool sorenson = false;
  // The stream's deblocking setting: 0 lets each picture header decide, 1 is off.
  std::uint8_t deblocking = 0;
  // The quantizer of the picture being decoded when its edges are to be
  // filtered, 0 when not.
  int deblockQuantizer = 0;
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Create(const swf::DefineVideoStream& stream) {
  QuietCodecLog();
  const AVCodec* decoder = avcodec_find_decoder(CodecIdFor(stream.codec));
  if (!decoder) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->codec.reset(avcodec_alloc_context3(decoder));
  if (!impl->codec || !impl->packet || !impl->frame) return nullptr;
  impl->codec->width = stream.width;
  impl->codec->height = stream.height;
  // One thread: the engine decodes on its own tick, and pictures come out in order.
  impl->codec->thread_count = 1;
  // The floating-point AAN inverse DCT gives the reference's pixel values for
  // Sorenson H.263 (other codecs have their own transforms and ignore it).
  impl->codec->idct_algo = FF_IDCT_FAAN;
  // The stream's deblocking setting is a post-filter choice. VP6's own edge
  // filter in motion compensation is part of decoding (the encoder predicted
  // with it), so it stays on whatever the setting says.
  impl->sorenson = CodecIdFor(stream.codec) == AV_CODEC_ID_FLV1;
  impl->deblocking = stream.deblocking;
  if (avcodec_open2(impl->codec.get(), decoder, nullptr) < 0) return nullptr;
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
}

std::optional<render::Bitmap> VideoDecoder::Decode(std::span<const std::uint8_t> packet) {
  Impl& d = *impl_;
  if (packet.empty()) return std::nullopt;
  d.deblockQuantizer = 0;
  if (d.sorenson && d.deblocking != 1) {
    const auto header = ReadSorensonPicture(packet);
    if (header && (header->deblock || d.deblocking > 1)) d.deblockQuantizer = header->quantizer;
  }
  d.padded.assign(packet.begin(), packet.end());
  d.padded.resize(packet.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  d.packet->data = d.padded.data();
  d.packet->size = static_cast<int>(packet.size());
  // A VideoFrame carries no key-frame flag; screen video 2 keeps the first
  // frame's blocks as the reference later frames build on.
  d.packet->flags = d.first ? AV_PKT_FLAG_KEY : 0;
  d.first = false;
  const int sent = avcodec_send_packet(d.codec.get(), d.packet.get());
  d.packet->data = nullptr;
  d.packet->size = 0;
  if (sent < 0) return std::nullopt;
  std::optional<render::Bitmap> picture;
  while (avcodec_receive_frame(d.codec.get(), d.frame.get()) >= 0) {
    picture = Picture(*d.frame, d.deblockQuantizer);
    av_frame_unref(d.frame.get());
  }
  return picture;
}

}  // namespace engine::media
