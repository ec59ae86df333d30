#include "swf/body_inflater.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Output is produced in steps of at least this much spare room.
constexpr std::size_t kOutputStep = 256 * 1024;
// zlib and liblzma count input in unsigned int / size_t; feed zlib at most this much at once.
constexpr std::size_t kMaxZlibChunk = 1u << 30;

class StoredInflater final : public BodyInflater {
 public:
  InflateStatus Feed(std::span<const std::uint8_t> in, ByteBuffer& out, std::size_t limit) override {
    if (done_) return InflateStatus::TooLarge;
    const std::size_t room = limit - std::min(limit, out.size());
    if (in.size() > room) {
      done_ = true;
      return InflateStatus::TooLarge;
    }
    out.Append(in);
    return InflateStatus::More;
  }

 private:
  bool done_ = false;
};

class ZlibInflater final : public BodyInflater {
 public:
  ZlibInflater() { ok_ = inflateInit(&z_) == Z_OK; }
  ~ZlibInflater() override {
    if (ok_) inflateEnd(&z_);
  }
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;

  InflateStatus Feed(std::span<const std::uint8_t> in, ByteBuffer& out, std::size_t limit) override {
    if (!ok_) {
      problem_ = "zlib could not start";
      return finished_ = InflateStatus::Corrupt;
    }
    if (finished_ != InflateStatus::More) return finished_;
    while (!in.empty()) {
      const std::size_t chunk = std::min(in.size(), kMaxZlibChunk);
      z_.next_in = const_cast<Bytef*>(in.data());
      z_.avail_in = static_cast<uInt>(chunk);
      while (z_.avail_in > 0) {
        // One byte more than the limit lets us tell "exactly at the limit" from "past it".
        auto tail = out.Tail(kOutputStep, limit + 1);
        if (tail.empty()) return finished_ = InflateStatus::TooLarge;
        const std::size_t room = std::min<std::size_t>(tail.size(), UINT_MAX);
        z_.next_out = tail.data();
        z_.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&z_, Z_NO_FLUSH);
        out.Commit(room - z_.avail_out);
        if (out.size() > limit) return finished_ = InflateStatus::TooLarge;
        if (rc == Z_STREAM_END) return finished_ = InflateStatus::End;
        if (rc == Z_BUF_ERROR && z_.avail_out > 0) break;  // no progress possible with this input
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
          problem_ = z_.msg != nullptr ? z_.msg : "corrupt zlib data";
          return finished_ = InflateStatus::Corrupt;
        }
      }
      in = in.subspan(chunk);
    }
    return InflateStatus::More;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
  InflateStatus finished_ = InflateStatus::More;
};

class LzmaInflater final : public BodyInflater {
 public:
  LzmaInflater() = default;
  ~LzmaInflater() override { lzma_end(&s_); }
  LzmaInflater(const LzmaInflater&) = delete;
  LzmaInflater& operator=(const LzmaInflater&) = delete;

  // Starts the decoder on a synthesized .lzma header: the five property bytes
  // and an unknown (all ones) uncompressed size, so an end marker may close it.
  bool Start(std::span<const std::uint8_t, 5> props, std::string& problem) {
    std::array<std::uint8_t, 13> header{};
    std::copy(props.begin(), props.end(), header.begin());
    // The body never exceeds the movie limit, so a larger dictionary is never
    // used; capping it keeps a hostile size field from reserving gigabytes.
    std::uint32_t dict = props[1] | props[2] << 8 | props[3] << 16 | static_cast<std::uint32_t>(props[4]) << 24;
    dict = std::min<std::uint32_t>(dict, kMaxDictionary);
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<std::uint8_t>(dict >> (8 * i));
    std::fill(header.begin() + 5, header.end(), 0xFF);
    if (lzma_alone_decoder(&s_, kMemLimit) != LZMA_OK) {
      problem = "liblzma could not start";
      return false;
    }
    s_.next_in = header.data();
    s_.avail_in = header.size();
    // liblzma takes no input while it has no room for output; the header alone
    // yields no output, so one spare byte is enough.
    std::array<std::uint8_t, 1> spare{};
    s_.next_out = spare.data();
    s_.avail_out = spare.size();
    const lzma_ret rc = lzma_code(&s_, LZMA_RUN);
    if (rc != LZMA_OK || s_.avail_in != 0 || s_.total_out != 0) {
      problem = "invalid LZMA properties";
      return false;
    }
    return true;
  }

  InflateStatus Feed(std::span<const std::uint8_t> in, ByteBuffer& out, std::size_t limit) override {
    if (finished_ != InflateStatus::More) return finished_;
    s_.next_in = in.data();
    s_.avail_in = in.size();
    while (s_.avail_in > 0) {
      auto tail = out.Tail(kOutputStep, limit + 1);
      if (tail.empty()) return finished_ = InflateStatus::TooLarge;
      s_.next_out = tail.data();
      s_.avail_out = tail.size();
      const lzma_ret rc = lzma_code(&s_, LZMA_RUN);
      out.Commit(tail.size() - s_.avail_out);
      if (out.size() > limit) return finished_ = InflateStatus::TooLarge;
      if (rc == LZMA_STREAM_END) return finished_ = InflateStatus::End;
      if (rc == LZMA_BUF_ERROR) break;
      if (rc != LZMA_OK) {
        problem_ = rc == LZMA_MEMLIMIT_ERROR ? "LZMA dictionary too large" : "corrupt LZMA data";
        return finished_ = InflateStatus::Corrupt;
      }
    }
    return InflateStatus::More;
  }

 private:
  static constexpr std::uint32_t kMaxDictionary = 64u << 20;
  static constexpr std::uint64_t kMemLimit = 256ull << 20;
  lzma_stream s_ = LZMA_STREAM_INIT;
  InflateStatus finished_ = InflateStatus::More;
};

}  // namespace

std::unique_ptr<BodyInflater> MakeStoredInflater() { return std::make_unique<StoredInflater>(); }

std::unique_ptr<BodyInflater> MakeZlibInflater() { return std::make_unique<ZlibInflater>(); }

std::unique_ptr<BodyInflater> MakeLzmaInflater(std::span<const std::uint8_t, 5> props, std::string& problem) {
  auto inflater = std::make_unique<LzmaInflater>();
  if (!inflater->Start(props, problem)) return nullptr;
  return inflater;
}
