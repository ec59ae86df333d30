/*
 * Writes a 44-byte header with zero lengths on open, then appends samples as they come. Close
 * seeks back and rewrites the header with the counted data length. Any failed write marks the
 * writer failed, and Close reports it.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/media/audio_decoder.h"

namespace engine::audio {
namespace {

// Stores v little-endian, as the WAVE format requires.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The fixed fields give PCM format 1, 2 channels, 4-byte frames and 16 bits. The rate and byte
// rate are filled in afterwards.
std::array<std::uint8_t, 44> Header(std::uint32_t dataBytes) {
  std::array<std::uint8_t, 44> h{'R', 'I', 'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V', 'E', 'f', 'm',
                                 't', ' ', 16,  0,   0, 0, 1,  0, 2,   0,   0,   0,   0,   0,
                                 0,   0,   0,   0,   4, 0, 16, 0, 'd', 'a', 't', 'a'};
  // The RIFF size counts the file after its first 8 bytes: 36 header bytes plus the data. 1000
  // data bytes give 1036.
  PutU32(&h[4], 36 + dataBytes);
  PutU32(&h[24], media::kMixRate);
  // Byte rate is the rate times 4: 2 channels of 2 bytes each.
  PutU32(&h[28], media::kMixRate * 4);
  PutU32(&h[40], dataBytes);
  return h;
}

}  // namespace

WavWriter::WavWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
  if (!file_) return;
  const auto h = Header(0);
  failed_ = std::fwrite(h.data(), 1, h.size(), file_.get()) != h.size();
}

WavWriter::~WavWriter() { Close(); }

void WavWriter::Write(std::span<const std::int16_t> interleaved) {
  if (!ok()) return;
  std::vector<std::uint8_t> bytes(interleaved.size() * 2);
  for (std::size_t i = 0; i < interleaved.size(); ++i) {
    // Bytes are written low first whatever the host's byte order.
    const auto v = static_cast<std::uint16_t>(interleaved[i]);
    bytes[2 * i] = static_cast<std::uint8_t>(v);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) failed_ = true;
  // Bytes are counted even after a failed write. The failure is kept in failed_ and returned by
  // Close.
  dataBytes_ += bytes.size();
}

bool WavWriter::Close() {
  if (!file_) return !failed_;
  // A WAVE file holds at most 4 GiB; longer output keeps the largest length.
  const auto h = Header(static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFu - 36)));
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_.get()) != h.size())
    failed_ = true;
  // The handle is released before fclose, so the destructor's later Close sees no file and returns
  // the stored result without closing twice.
  if (std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
}

}  // namespace engine::audio
