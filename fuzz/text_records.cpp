// Feeds arbitrary bytes to the font and text record readers. The first byte
// picks the reader, the rest is the tag body; seeds are written by
// WriteTextRecordSeeds in the same layout.
#include <cstddef>
#include <cstdint>
#include <span>

#include "swf/records/font_reader.h"
#include "swf/records/text_reader.h"
#include "swf/tag_codes.h"

namespace {

// Tag bodies are capped so the fuzzer explores structure, not length.
constexpr std::size_t kMaxInput = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  switch (data[0] % 9) {
    case 0:
      (void)swf::ReadDefineFont(swf::tag::DefineFont, body);
      break;
    case 1:
      (void)swf::ReadDefineFont(swf::tag::DefineFont2, body);
      break;
    case 2:
      (void)swf::ReadDefineFont(swf::tag::DefineFont3, body);
      break;
    case 3:
      if (auto info = swf::ReadDefineFontInfo(swf::tag::DefineFontInfo2, body)) {
        swf::Font font;
        font.glyphs.resize(info->codes.size() / 2);
        swf::ApplyFontInfo(font, *info);
      }
      break;
    case 4:
      (void)swf::ReadDefineFontName(body);
      (void)swf::ReadDefineFontAlignZones(body);
      break;
    case 5:
      (void)swf::ReadDefineText(swf::tag::DefineText, body);
      break;
    case 6:
      (void)swf::ReadDefineText(swf::tag::DefineText2, body);
      break;
    case 7:
      (void)swf::ReadDefineEditText(body);
      break;
    default:
      (void)swf::ReadDefineFontInfo(swf::tag::DefineFontInfo, body);
      break;
  }
  return 0;
}
