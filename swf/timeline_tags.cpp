#include "swf/timeline_tags.h"

#include <algorithm>

#include "swf/tag_codes.h"

namespace swf {
namespace {

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// A NUL-terminated string starting at `pos`; pos moves past the NUL (or to the end).
std::string CString(std::span<const std::uint8_t> b, std::size_t& pos) {
  const auto begin = b.begin() + static_cast<std::ptrdiff_t>(std::min(pos, b.size()));
  const auto nul = std::find(begin, b.end(), std::uint8_t{0});
  std::string s(begin, nul);
  pos = static_cast<std::size_t>(nul - b.begin()) + 1;
  return s;
}

}  // namespace

std::optional<SpriteIndex> IndexSprite(std::span<const std::uint8_t> contents, std::uint32_t spriteOffset) {
  if (contents.size() < 4) return std::nullopt;
  SpriteIndex sprite;
  sprite.id = U16(contents, 0);
  sprite.frameCount = U16(contents, 2);
  std::size_t pos = 4;
  FrameIndex pending;
  while (pos + 2 <= contents.size()) {
    const std::uint16_t codeAndLength = U16(contents, pos);
    const std::uint16_t code = codeAndLength >> 6;
    std::size_t length = codeAndLength & 0x3F;
    std::size_t header = 2;
    if (length == 0x3F) {
      if (pos + 6 > contents.size()) {
        sprite.truncated = true;
        break;
      }
      length = static_cast<std::size_t>(contents[pos + 2]) | static_cast<std::size_t>(contents[pos + 3]) << 8 |
               static_cast<std::size_t>(contents[pos + 4]) << 16 | static_cast<std::size_t>(contents[pos + 5]) << 24;
      header = 6;
    }
    if (length > contents.size() - pos - header) {
      sprite.truncated = true;
      break;
    }
    const TagRef tag{code, static_cast<std::uint32_t>(spriteOffset + pos + header), static_cast<std::uint32_t>(length)};
    pos += header + length;
    if (code == tag::End) {
      sprite.ended = true;
      break;
    }
    if (code == tag::ShowFrame) {
      sprite.frames.push_back(std::move(pending));
      pending = FrameIndex();
      continue;
    }
    if (!IsIndexedTag(code)) continue;
    if (code == tag::FrameLabel && !pending.label) {
      pending.label = ReadFrameLabel(contents.subspan(tag.offset - spriteOffset, tag.length)).name;
    }
    pending.tags.push_back(tag);
  }
  if (!pending.tags.empty()) {
    sprite.frames.push_back(std::move(pending));
    sprite.lastFrameOpen = true;
  }
  return sprite;
}

FrameLabelTag ReadFrameLabel(std::span<const std::uint8_t> contents) {
  FrameLabelTag label;
  std::size_t pos = 0;
  label.name = CString(contents, pos);
  label.anchor = pos < contents.size() && contents[pos] == 1;
  return label;
}

std::optional<RemoveObjectTag> ReadRemoveObject(std::uint16_t code, std::span<const std::uint8_t> contents) {
  if (code == tag::RemoveObject) {
    if (contents.size() < 4) return std::nullopt;
    return RemoveObjectTag{U16(contents, 2), U16(contents, 0)};
  }
  if (contents.size() < 2) return std::nullopt;
  return RemoveObjectTag{U16(contents, 0), std::nullopt};
}

namespace {
std::vector<ExportedAsset> ReadAssetList(std::span<const std::uint8_t> contents, std::size_t pos) {
  std::vector<ExportedAsset> assets;
  if (pos + 2 > contents.size()) return assets;
  const std::uint16_t count = U16(contents, pos);
  pos += 2;
  for (std::uint16_t i = 0; i < count && pos + 2 <= contents.size(); ++i) {
    ExportedAsset asset;
    asset.id = U16(contents, pos);
    pos += 2;
    asset.name = CString(contents, pos);
    assets.push_back(std::move(asset));
  }
  return assets;
}
}  // namespace

std::vector<ExportedAsset> ReadExportAssets(std::span<const std::uint8_t> contents) {
  return ReadAssetList(contents, 0);
}

ImportAssetsTag ReadImportAssets(std::uint16_t code, std::span<const std::uint8_t> contents) {
  ImportAssetsTag imports;
  std::size_t pos = 0;
  imports.url = CString(contents, pos);
  if (code == tag::ImportAssets2) pos += 2;  // reserved byte, then one that must be 0
  imports.assets = ReadAssetList(contents, pos);
  return imports;
}

std::optional<ScriptLimitsTag> ReadScriptLimits(std::span<const std::uint8_t> contents) {
  if (contents.size() < 4) return std::nullopt;
  return ScriptLimitsTag{U16(contents, 0), U16(contents, 2)};
}

std::uint16_t DefinedCharacterId(std::span<const std::uint8_t> contents) {
  return contents.size() < 2 ? 0 : U16(contents, 0);
}

}  // namespace swf
