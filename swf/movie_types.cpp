#include "swf/movie_types.h"

#include <algorithm>
#include <array>

#include "swf/tag_codes.h"

bool IsIndexedTag(std::uint16_t code) {
  namespace tag = swf::tag;
  static constexpr std::array<std::uint16_t, 52> kCodes = {
      tag::DefineShape,        tag::PlaceObject,       tag::RemoveObject,         tag::DefineBits,
      tag::DefineButton,       tag::JPEGTables,        tag::SetBackgroundColor,   tag::DefineFont,
      tag::DefineText,         tag::DoAction,          tag::DefineFontInfo,       tag::DefineSound,
      tag::StartSound,         tag::DefineButtonSound, tag::SoundStreamHead,      tag::SoundStreamBlock,
      tag::DefineBitsLossless, tag::DefineBitsJPEG2,   tag::DefineShape2,         tag::DefineButtonCxform,
      tag::PlaceObject2,       tag::RemoveObject2,     tag::DefineShape3,         tag::DefineText2,
      tag::DefineButton2,      tag::DefineBitsJPEG3,   tag::DefineBitsLossless2,  tag::DefineEditText,
      tag::DefineSprite,       tag::FrameLabel,        tag::SoundStreamHead2,     tag::DefineMorphShape,
      tag::DefineFont2,        tag::DoInitAction,      tag::DefineVideoStream,    tag::VideoFrame,
      tag::DefineFontInfo2,    tag::PlaceObject3,      tag::DefineFontAlignZones, tag::DefineFont3,
      tag::DefineScalingGrid,  tag::DefineShape4,      tag::DefineMorphShape2,    tag::DefineBinaryData,
      tag::DefineFontName,     tag::StartSound2,       tag::DefineBitsJPEG4,      tag::DefineFont4,
      tag::ExportAssets,       tag::ImportAssets,      tag::ImportAssets2,        tag::ScriptLimits,
  };
  return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}
