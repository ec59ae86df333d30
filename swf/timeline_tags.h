#pragma once
// Readers for the timeline's own tags: DefineSprite (its header and the frame
// index of its tags), FrameLabel, RemoveObject/2 and the export and import lists.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "swf/movie_types.h"

namespace swf {

// The frames of a DefineSprite: tags before each ShowFrame, with offsets into
// the same bytes as the sprite tag's own offset (`spriteOffset` is where the
// sprite's contents start in them).
struct SpriteIndex {
  std::uint16_t id = 0;
  std::uint16_t frameCount = 0;  // as the sprite header says
  std::vector<FrameIndex> frames;
  bool truncated = false;      // a tag ran past the sprite's end
  bool ended = false;          // an End tag closed the tag list
  bool lastFrameOpen = false;  // the last frame is tags after the last ShowFrame
};
std::optional<SpriteIndex> IndexSprite(std::span<const std::uint8_t> contents, std::uint32_t spriteOffset);

struct FrameLabelTag {
  std::string name;
  bool anchor = false;  // a named anchor (SWF 6+: a trailing flag byte of 1)
};
FrameLabelTag ReadFrameLabel(std::span<const std::uint8_t> contents);

// RemoveObject names the character too; RemoveObject2 only the depth.
struct RemoveObjectTag {
  std::uint16_t depth = 0;
  std::optional<std::uint16_t> characterId;
};
std::optional<RemoveObjectTag> ReadRemoveObject(std::uint16_t code, std::span<const std::uint8_t> contents);

// ExportAssets: character id -> name pairs.
struct ExportedAsset {
  std::uint16_t id = 0;
  std::string name;
};
std::vector<ExportedAsset> ReadExportAssets(std::span<const std::uint8_t> contents);

// ImportAssets/2: where from, and the names and ids they take.
struct ImportAssetsTag {
  std::string url;
  std::vector<ExportedAsset> assets;
};
ImportAssetsTag ReadImportAssets(std::uint16_t code, std::span<const std::uint8_t> contents);

// ScriptLimits: the deepest call nesting and the longest run of one action list the movie asks for.
struct ScriptLimitsTag {
  std::uint16_t maxRecursionDepth = 0;
  std::uint16_t scriptTimeoutSeconds = 0;
};
std::optional<ScriptLimitsTag> ReadScriptLimits(std::span<const std::uint8_t> contents);

// The character id that opens every Define* tag (0 when the tag is too short).
std::uint16_t DefinedCharacterId(std::span<const std::uint8_t> contents);

}  // namespace swf
