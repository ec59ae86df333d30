#include "engine/swf_types.h"

#include <algorithm>
#include <array>

bool IsIndexedTag(std::uint16_t code) {
  static constexpr std::array<std::uint16_t, 48> kCodes = {
      2,   // DefineShape
      4,   // PlaceObject
      5,   // RemoveObject
      6,   // DefineBits
      7,   // DefineButton
      8,   // JPEGTables
      9,   // SetBackgroundColor
      10,  // DefineFont
      11,  // DefineText
      12,  // DoAction
      13,  // DefineFontInfo
      14,  // DefineSound
      15,  // StartSound
      17,  // DefineButtonSound
      18,  // SoundStreamHead
      19,  // SoundStreamBlock
      20,  // DefineBitsLossless
      21,  // DefineBitsJPEG2
      22,  // DefineShape2
      23,  // DefineButtonCxform
      26,  // PlaceObject2
      28,  // RemoveObject2
      32,  // DefineShape3
      33,  // DefineText2
      34,  // DefineButton2
      35,  // DefineBitsJPEG3
      36,  // DefineBitsLossless2
      37,  // DefineEditText
      39,  // DefineSprite
      43,  // FrameLabel
      45,  // SoundStreamHead2
      46,  // DefineMorphShape
      48,  // DefineFont2
      59,  // DoInitAction
      60,  // DefineVideoStream
      61,  // VideoFrame
      62,  // DefineFontInfo2
      70,  // PlaceObject3
      73,  // DefineFontAlignZones
      75,  // DefineFont3
      78,  // DefineScalingGrid
      83,  // DefineShape4
      84,  // DefineMorphShape2
      87,  // DefineBinaryData
      88,  // DefineFontName
      89,  // StartSound2
      90,  // DefineBitsJPEG4
      91,  // DefineFont4
  };
  return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}
