/*
 * Decodes a SWF file fed in chunks. Feed collects the fixed prefix, checks the signature, and
 * StartBody picks an inflater for the stored, zlib or LZMA body. Decode then inflates each chunk
 * into result_.body, parses the movie header once enough bytes exist, and indexes complete tags
 * into frames, resuming at parsePos_ on the next chunk. Finish turns what is left into errors or
 * warnings, and Fail clears the partial result. DecodeSwf runs the whole sequence on one buffer.
 */
#include "swf/stream_decoder.h"

#include <algorithm>
#include <cstring>

#include "swf/bit_reader.h"
#include "swf/records/reader.h"
#include "swf/tag_codes.h"

namespace {

// Frames past the largest frame count a header can hold cannot be reached, and
// an index of millions of empty tags would cost far more than the file: both
// are capped, and indexing stops there.
constexpr std::size_t kMaxIndexedFrames = 65535;
// 2^20, that is 1,048,576 indexed tags.
constexpr std::size_t kMaxIndexedTags = 1u << 20;

// Little-endian reads from raw pointers; callers ensure 2 or 4 bytes are there.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Whole mebibytes, rounded down; for example 3,145,728 bytes gives "3 MiB".
std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

SwfStreamDecoder::SwfStreamDecoder() = default;
SwfStreamDecoder::~SwfStreamDecoder() = default;
SwfStreamDecoder::SwfStreamDecoder(SwfStreamDecoder&&) noexcept = default;
SwfStreamDecoder& SwfStreamDecoder::operator=(SwfStreamDecoder&&) noexcept = default;

// Drops the body, frames and inflater, so no partial movie is returned. Feed and Finish return
// early once an error is set.
void SwfStreamDecoder::Fail(std::string reason) {
  result_.error = std::move(reason);
  result_.body = ByteBuffer();
  result_.frames.clear();
  inflater_.reset();
}

bool SwfStreamDecoder::Feed(std::span<const std::uint8_t> bytes) {
  if (Failed() || finished_) return !Failed();
  // The limit is applied to the bytes received, before any decoding; decoded size is limited
  // separately by bodyLimit_.
  bytesIn_ += bytes.size();
  if (bytesIn_ > kMaxMovieBytes) {
    Fail("the file is larger than the " + MiB(kMaxMovieBytes) + " limit");
    return false;
  }
  while (!inflater_ && !bytes.empty()) {
    // Copies only up to the prefix length still needed, so the bytes after the prefix stay in the
    // span for Decode in this same call.
    const std::size_t take = std::min(prefixNeeded_ - prefixSize_, bytes.size());
    std::memcpy(prefix_.data() + prefixSize_, bytes.data(), take);
    const std::size_t before = prefixSize_;
    prefixSize_ += take;
    bytes = bytes.subspan(take);
    // The signature is tested once, when the third byte arrives, however the input is split across
    // calls.
    if (before < 3 && prefixSize_ >= 3) {
      const bool sig =
          (prefix_[0] == 'F' || prefix_[0] == 'C' || prefix_[0] == 'Z') && prefix_[1] == 'W' && prefix_[2] == 'S';
      if (!sig) {
        Fail("not a SWF movie (no FWS, CWS or ZWS signature)");
        return false;
      }
      if (prefix_[0] == 'Z') prefixNeeded_ = 17;  // compressed length and LZMA properties follow
    }
    if (prefixSize_ == prefixNeeded_ && !StartBody()) return false;
  }
  if (inflater_ && !bytes.empty()) Decode(bytes);
  return !Failed();
}

bool SwfStreamDecoder::StartBody() {
  MovieHeader& h = result_.header;
  h.signature = static_cast<char>(prefix_[0]);
  h.version = prefix_[3];
  // The declared length counts the decoded file including the 8-byte header, so it is checked
  // against the limit before any memory is reserved.
  h.fileLength = Le32(&prefix_[4]);
  if (h.fileLength > kMaxMovieBytes) {
    Fail("the movie claims " + std::to_string(h.fileLength) + " bytes, over the " + MiB(kMaxMovieBytes) + " limit");
    return false;
  }
  // The decoded body excludes the 8-byte header, so it may grow to at most the limit minus 8.
  bodyLimit_ = kMaxMovieBytes - 8;
  if (h.fileLength > 8) result_.body.Reserve(h.fileLength - 8);
  switch (h.signature) {
    case 'F':
      inflater_ = MakeStoredInflater();
      break;
    case 'C':
      inflater_ = MakeZlibInflater();
      break;
    // Only 'Z' reaches here after the signature check. Its five LZMA property bytes sit after the
    // four-byte compressed length at offset 8.
    default: {
      std::string problem;
      inflater_ = MakeLzmaInflater(std::span<const std::uint8_t, 5>(&prefix_[12], 5), problem);
      if (!inflater_) {
        Fail(problem);
        return false;
      }
    }
  }
  return true;
}

void SwfStreamDecoder::Decode(std::span<const std::uint8_t> bytes) {
  // Input after the end of the compressed stream, or after damage, is ignored.
  if (inflaterDone_) return;
  switch (inflater_->Feed(bytes, result_.body, bodyLimit_)) {
    case InflateStatus::More:
      break;
    case InflateStatus::End:
      inflaterDone_ = true;
      break;
    // Damage is a warning rather than a failure: the body decoded so far is kept and indexed, and
    // Finish turns it into an error only if the movie header is missing.
    case InflateStatus::Corrupt:
      inflaterDone_ = true;
      corruptBody_ = inflater_->Problem();
      result_.warnings.push_back("damaged compressed data (" + inflater_->Problem() + "); kept the " +
                                 std::to_string(result_.body.size()) + " bytes before it");
      break;
    case InflateStatus::TooLarge:
      Fail("the decoded movie is larger than the " + MiB(kMaxMovieBytes) + " limit");
      return;
  }
  // The header is retried on each chunk until enough of the body has arrived; tags are indexed
  // only after it.
  if (!result_.headerKnown) ParseMovieHeader();
  if (result_.headerKnown) IndexTags();
}

void SwfStreamDecoder::ParseMovieHeader() {
  const auto body = result_.Body();
  if (body.empty()) return;
  const int nbits = body[0] >> 3;
  // The stage RECT stores a 5-bit field width, then four signed fields, rounded up to whole bytes.
  // For example, width 15 gives 65 bits, which is 9 bytes.
  const std::size_t rectBytes = (5 + 4 * static_cast<std::size_t>(nbits) + 7) / 8;
  // The 16-bit frame rate and 16-bit frame count follow the rect, so both must be present before
  // anything is recorded.
  if (body.size() < rectBytes + 4) return;
  BitReader bits(body.first(rectBytes));
  bits.Unsigned(5);
  StageRect& r = result_.header.stage;
  r.xMin = bits.Signed(nbits);
  r.xMax = bits.Signed(nbits);
  r.yMin = bits.Signed(nbits);
  r.yMax = bits.Signed(nbits);
  result_.header.frameRate88 = Le16(&body[rectBytes]);
  result_.header.frameCount = Le16(&body[rectBytes + 2]);
  result_.headerKnown = true;
  parsePos_ = parsePosAfterHeader_ = rectBytes + 4;
}

void SwfStreamDecoder::IndexTags() {
  auto body = result_.Body();
  // The movie ends where its header says, even when the file goes on.
  if (const std::size_t declared = DeclaredBodySize(); body.size() > declared) body = body.first(declared);
  while (!result_.endTag) {
    const std::size_t avail = body.size() - parsePos_;
    if (avail < 2) return;
    const std::uint16_t codeAndLength = Le16(&body[parsePos_]);
    // Each tag starts with a 16-bit value: a 10-bit code and a 6-bit length. A length of 0x3F
    // means a 32-bit length follows, giving a 6-byte header.
    const std::uint16_t code = codeAndLength >> 6;
    std::size_t length = codeAndLength & 0x3F;
    std::size_t headerSize = 2;
    if (length == 0x3F) {
      if (avail < 6) return;
      length = Le32(&body[parsePos_ + 2]);
      headerSize = 6;
    }
    // parsePos_ moves only past whole tags, so an incomplete tag is read again from its start once
    // more data arrives.
    if (length > avail - headerSize) return;  // the rest of the tag has not arrived
    const TagRef tag{code, static_cast<std::uint32_t>(parsePos_ + headerSize), static_cast<std::uint32_t>(length)};
    parsePos_ += headerSize + length;

    if (code == swf::tag::End) {
      result_.endTag = true;
      return;
    }
    // Past either cap, tags are still stepped over so the End tag is found, but nothing more is
    // recorded.
    if (result_.frames.size() >= kMaxIndexedFrames || indexedTags_ >= kMaxIndexedTags) {
      if (!indexFull_) result_.warnings.push_back("too many frames or tags; the rest is not indexed");
      indexFull_ = true;
      continue;
    }
    // Tags collected since the last frame boundary become one frame, and a new pending frame
    // begins.
    if (code == swf::tag::ShowFrame) {
      result_.frames.push_back(std::move(pending_));
      pending_ = FrameIndex();
      continue;
    }
    if (!IsIndexedTag(code)) continue;
    ++indexedTags_;
    pending_.tags.push_back(tag);
    const auto contents = body.subspan(tag.offset, tag.length);
    // Only the first label of a frame is kept. It runs to the first zero byte, or to the tag's end
    // if there is none.
    if (code == swf::tag::FrameLabel && !pending_.label) {
      const auto nul = std::find(contents.begin(), contents.end(), std::uint8_t{0});
      const auto length = static_cast<std::size_t>(nul - contents.begin());
      if (length > swf::kMaxNameBytes) {
        result_.warnings.push_back("a frame label of " + std::to_string(length) + " bytes is cut to " +
                                   std::to_string(swf::kMaxNameBytes));
      }
      pending_.label.emplace(contents.begin(), contents.begin() + std::min(length, swf::kMaxNameBytes));
    } else if (code == swf::tag::SetBackgroundColor && contents.size() >= 3 && !result_.background) {
      // Only the first background colour in the movie counts, packed as three bytes into 0xRRGGBB.
      result_.background = static_cast<std::uint32_t>(contents[0] << 16 | contents[1] << 8 | contents[2]);
    }
  }
}

void SwfStreamDecoder::Finish() {
  if (Failed() || finished_) return;
  finished_ = true;
  // Without an inflater the prefix never completed.
  if (!inflater_) {
    Fail(bytesIn_ == 0 ? "the file is empty" : "the file ends inside its SWF header");
    return;
  }
  if (!result_.headerKnown) {
    if (!corruptBody_.empty()) {
      const char* kind = result_.header.signature == 'Z' ? "LZMA" : "zlib";
      Fail(std::string("the ") + kind + "-compressed body is damaged (" + corruptBody_ +
           ") before the movie header (stage, rate, frame count)");
    } else {
      Fail("the file ends inside the movie header (stage, rate, frame count)");
    }
    return;
  }
  std::size_t body = result_.body.size();
  if (result_.header.signature == 'C' && !inflaterDone_) result_.warnings.push_back("the zlib stream ends early");
  // A length mismatch is only a warning. When more was decoded than declared, the size used for
  // the checks below is trimmed to the declared body.
  if (8 + body != result_.header.fileLength) {
    result_.warnings.push_back("the header claims " + std::to_string(result_.header.fileLength) +
                               " bytes; the decoded file has " + std::to_string(8 + body) +
                               (body > DeclaredBodySize() ? ": the rest is not read" : ""));
    body = std::min(body, DeclaredBodySize());
  }
  // parsePos_ is the end of the last complete tag. Bytes beyond it mean trailing data after End,
  // or a tag that never completed.
  if (result_.endTag) {
    if (parsePos_ < body) result_.warnings.push_back(std::to_string(body - parsePos_) + " bytes after the End tag");
  } else if (parsePos_ < body) {
    result_.warnings.push_back("a tag runs past the end of the file");
  } else {
    result_.warnings.push_back("the movie has no End tag");
  }
  // Releases the inflater; the result stays in place for Take.
  inflater_.reset();
}

std::size_t SwfStreamDecoder::DeclaredBodySize() const {
  // A length too short for the movie header is not believed.
  const std::size_t declared = result_.header.fileLength > 8 ? result_.header.fileLength - 8 : 0;
  return declared < parsePosAfterHeader_ ? SIZE_MAX : declared;
}

// One-shot use: the whole file in one Feed, then Finish. Errors and warnings come back in the
// result.
LoadResult DecodeSwf(std::span<const std::uint8_t> file) {
  SwfStreamDecoder decoder;
  decoder.Feed(file);
  decoder.Finish();
  return decoder.Take();
}
