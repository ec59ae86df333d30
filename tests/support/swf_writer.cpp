/*
 * Builds fixture SWF files byte by byte. Little-endian and bit-packed writers feed a tag writer.
 * WriteSwf packs the RECT, frame rate, frame count and tags into a body, then puts the signature,
 * version and length in front, and compresses the body with zlib or LZMA when asked. BitWriter
 * keeps a partly filled last byte between Put calls, so each bit-packed record starts on a fresh
 * writer and is collected with Take. The swftag helpers return ready tag bodies, and
 * WriteFileBytes puts finished bytes on disk.
 */
#include "tests/support/swf_writer.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

// Writes the low byte first and keeps only the low 16 bits of v, so 0x12345 writes 45 23.
void PutU16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Overwrites four bytes already in out at `at`, for a length known only after later bytes are
// made; the caller must have reserved them.
void SetU32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// Smallest width of a signed two's-complement field that holds v (0 for v == 0).
int SignedBits(std::int32_t v) {
  if (v == 0) return 0;
  const std::int64_t x = v;
  // Tries widths from 1 upward, with int64 bounds so that n = 32 cannot overflow. For example,
  // 11000 (550 px in twips) first fits at n = 15, whose range is -16384..16383, and -1 fits at n =
  // 1.
  for (int n = 1; n <= 32; ++n) {
    const std::int64_t lo = -(std::int64_t{1} << (n - 1));
    const std::int64_t hi = (std::int64_t{1} << (n - 1)) - 1;
    if (x >= lo && x <= hi) return n;
  }
  return 32;
}

void PutTag(Bytes& out, const SwfTag& tag) {
  const std::size_t len = tag.body.size();
  // A body under 63 bytes fits the 6-bit length of the short header, because 0x3F itself marks a
  // long header followed by a 32-bit length. A 3-byte body gives (code << 6) | 3, while a 63-byte
  // body already takes the long form.
  if (len < 0x3F && !tag.forceLongHeader) {
    PutU16(out, (static_cast<std::uint32_t>(tag.code) << 6) | static_cast<std::uint32_t>(len));
  } else {
    PutU16(out, (static_cast<std::uint32_t>(tag.code) << 6) | 0x3Fu);
    PutU32(out, static_cast<std::uint32_t>(len));
  }
  out.insert(out.end(), tag.body.begin(), tag.body.end());
}

Bytes ZlibCompress(const Bytes& body) {
  // compressBound sizes a buffer that compress2 cannot overrun; compress2 then lowers size to the
  // bytes actually produced, which the resize keeps.
  uLongf size = compressBound(static_cast<uLong>(body.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, body.data(), static_cast<uLong>(body.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  out.resize(size);
  return out;
}

// LZMA as SWF stores it: the 5 properties bytes, then the raw stream (which
// ends with an end-of-payload marker). The .lzma header's 8-byte size field is
// dropped. Returns props + data.
Bytes LzmaCompress(const Bytes& body) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) throw std::runtime_error("lzma preset failed");
  options.dict_size = 1u << 16;  // fixtures are small; a small dictionary keeps encoding cheap
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&strm, &options) != LZMA_OK) throw std::runtime_error("lzma encoder init failed");
  // Starting guess only: the loop below doubles the buffer whenever the encoder fills it.
  Bytes out(body.size() + body.size() / 2 + 1024);
  strm.next_in = body.data();
  strm.avail_in = body.size();
  strm.next_out = out.data();
  strm.avail_out = out.size();
  lzma_ret ret = LZMA_OK;
  // LZMA_FINISH is passed every time, so the loop runs until the encoder returns LZMA_STREAM_END
  // after its end marker, or any error.
  while (ret == LZMA_OK) {
    // next_out must be pointed again after the resize because the data may move; the done bytes
    // stay at the front.
    if (strm.avail_out == 0) {
      const std::size_t done = out.size();
      out.resize(done * 2);
      strm.next_out = out.data() + done;
      strm.avail_out = out.size() - done;
    }
    ret = lzma_code(&strm, LZMA_FINISH);
  }
  const std::size_t produced = static_cast<std::size_t>(strm.total_out);
  lzma_end(&strm);
  // At least 13 bytes are needed: the 5 property bytes and the 8-byte size field erased below.
  if (ret != LZMA_STREAM_END || produced < 13) throw std::runtime_error("lzma compression failed");
  out.resize(produced);
  out.erase(out.begin() + 5, out.begin() + 13);  // the uncompressed-size field
  return out;
}

}  // namespace

void BitWriter::Put(std::uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    // A new zero byte is opened when the last one is full or none exists, and bits fill it from
    // 0x80 downward. For example, Put(5, 3) on an empty writer gives one byte 0xA0 with used_ = 3,
    // and the next bit lands at 0x10.
    if (used_ == 0) bytes_.push_back(0);
    if ((value >> i) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> used_);
    used_ = (used_ + 1) % 8;
  }
}

// The cast keeps the two's-complement bit pattern and Put keeps only the low bits, so -1 with 3
// bits writes 111.
void BitWriter::PutSigned(std::int32_t value, int bits) { Put(static_cast<std::uint32_t>(value), bits); }

Bytes BitWriter::Take() {
  // A moved-from vector is valid but unspecified, so clear() makes the fresh start surely empty.
  Bytes out = std::move(bytes_);
  bytes_.clear();
  used_ = 0;
  return out;
}

Bytes WriteRect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax, int nbits) {
  // A negative nbits asks for the smallest width; the default stage of 0..11000 by 0..8000 twips
  // gives 15.
  if (nbits < 0) {
    nbits = 0;
    for (std::int32_t v : {xMin, xMax, yMin, yMax}) nbits = std::max(nbits, SignedBits(v));
  }
  // Nbits is a 5-bit field, so 31 is the most it can hold.
  if (nbits > 31) nbits = 31;
  BitWriter bits;
  bits.Put(static_cast<std::uint32_t>(nbits), 5);
  // Put keeps the low nbits of each value, so negative coordinates come out in two's complement.
  for (std::int32_t v : {xMin, xMax, yMin, yMax}) bits.Put(static_cast<std::uint32_t>(v), nbits);
  return bits.Take();
}

SwfMovie MakeSimpleMovie(int widthPx, int heightPx, int frames, int rate, SwfCompression compression) {
  SwfMovie movie;
  movie.xMin = 0;
  // Twenty twips per pixel, so a 550-pixel stage is 11000 twips wide.
  movie.xMax = widthPx * 20;
  movie.yMin = 0;
  movie.yMax = heightPx * 20;
  // 8.8 fixed point with whole frames a second in the high byte, so 12 becomes 0x0C00; only whole
  // rates can be given here.
  movie.frameRate88 = static_cast<std::uint16_t>(rate << 8);
  movie.frameCount = static_cast<std::uint16_t>(frames);
  movie.compression = compression;
  // Raises the default version to 13 for LZMA movies.
  if (compression == SwfCompression::Lzma && movie.version < 13) movie.version = 13;
  // Only ShowFrame tags go in; WriteSwf appends the End tag.
  for (int i = 0; i < frames; ++i) movie.tags.push_back(swftag::ShowFrameTag());
  return movie;
}

Bytes WriteSwf(const SwfMovie& movie) {
  Bytes body = WriteRect(movie.xMin, movie.xMax, movie.yMin, movie.yMax);
  PutU16(body, movie.frameRate88);
  PutU16(body, movie.frameCount);
  for (const SwfTag& tag : movie.tags) PutTag(body, tag);
  if (movie.endTag) PutTag(body, SwfTag{swf::tag::End, {}, false});

  // The length counts the uncompressed file, the 8 header bytes plus the body, whatever
  // compression is chosen below.
  const std::uint32_t length =
      movie.overrideFileLength ? movie.fileLength : static_cast<std::uint32_t>(body.size() + 8);
  Bytes out;
  switch (movie.compression) {
    case SwfCompression::None:
      out = {'F', 'W', 'S'};
      break;
    case SwfCompression::Zlib:
      out = {'C', 'W', 'S'};
      break;
    case SwfCompression::Lzma:
      out = {'Z', 'W', 'S'};
      break;
  }
  out.push_back(movie.version);
  PutU32(out, length);

  switch (movie.compression) {
    case SwfCompression::None:
      out.insert(out.end(), body.begin(), body.end());
      break;
    case SwfCompression::Zlib: {
      const Bytes packed = ZlibCompress(body);
      out.insert(out.end(), packed.begin(), packed.end());
      break;
    }
    case SwfCompression::Lzma: {
      // After the shared 8-byte header, this form stores a 32-bit length of the compressed data
      // not counting the 5 property bytes, then the properties, then the data. The slot is written
      // as zero and filled once packed's size is known.
      const Bytes packed = LzmaCompress(body);  // props (5) + data
      const std::size_t at = out.size();
      PutU32(out, 0);
      SetU32(out, at, static_cast<std::uint32_t>(packed.size() - 5));
      out.insert(out.end(), packed.begin(), packed.end());
      break;
    }
  }
  return out;
}

namespace swftag {

SwfTag ShowFrameTag() { return SwfTag{swf::tag::ShowFrame, {}, false}; }

SwfTag FrameLabelTag(const std::string& label) {
  SwfTag tag{swf::tag::FrameLabel, Bytes(label.begin(), label.end()), false};
  // The label body is null-terminated.
  tag.body.push_back(0);
  return tag;
}

SwfTag SetBackgroundColorTag(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return SwfTag{swf::tag::SetBackgroundColor, {r, g, b}, false};
}

SwfTag DoActionTag(const std::vector<Action>& actions) {
  SwfTag tag{swf::tag::DoAction, {}, false};
  for (const Action& a : actions) {
    tag.body.push_back(a.code);
    // Only codes 0x80 and up get a 16-bit length and their payload; a payload on a lower code is
    // dropped. GotoFrame(3) writes its code, then 02 00, then 03 00.
    if (a.code >= 0x80) {
      PutU16(tag.body, static_cast<std::uint32_t>(a.payload.size()));
      tag.body.insert(tag.body.end(), a.payload.begin(), a.payload.end());
    }
  }
  tag.body.push_back(0);  // ActionEnd
  return tag;
}

Action GotoFrame(std::uint16_t frame) {
  Action a{swf::action::GotoFrame, {}};
  PutU16(a.payload, frame);
  return a;
}

Action GoToLabel(const std::string& label) {
  Action a{swf::action::GoToLabel, Bytes(label.begin(), label.end())};
  a.payload.push_back(0);
  return a;
}

}  // namespace swftag

void WriteFileBytes(const std::string& hostPath, const Bytes& bytes) {
  const std::filesystem::path path(hostPath);
  std::error_code ec;
  // create_directories reports failure through ec rather than throwing, and an existing folder is
  // not an error.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create folder for " + hostPath + ": " + ec.message());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot open " + hostPath + " for writing");
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Checking the stream after close also catches write errors that only show when buffered data is
  // flushed.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + hostPath);
}
