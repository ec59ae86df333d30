#pragma once
// Writes font and text definitions from the swf:: record types, so text
// fixtures describe fonts and text as data and the readers see real bytes.
#include <cstdint>
#include <string>

#include "swf/records/font.h"
#include "swf/records/text.h"
#include "tests/support/swf_writer.h"

// DefineFont (version 1: glyphs only), DefineFont2 or DefineFont3 (name,
// flags, codes, and the layout when font.hasLayout). Offsets are written wide
// when `wideOffsets` or when the glyph table needs it.
SwfTag DefineFontTag(const swf::Font& font, bool wideOffsets = false);
// DefineFontInfo (version 1) or DefineFontInfo2 (version 2).
SwfTag DefineFontInfoTag(const swf::FontInfo& info);
SwfTag DefineFontNameTag(const swf::FontName& name);
// DefineText (version 1) or DefineText2 (version 2); bit widths are the smallest that hold the entries.
SwfTag DefineTextTag(const swf::StaticText& text);
SwfTag DefineEditTextTag(const swf::EditText& edit);

// A square-ish test font: glyph i is a filled box whose width grows with i,
// code `firstCode + i`, em square per version, advances = box width + gap.
swf::Font MakeBoxFont(std::uint16_t id, int version, std::uint16_t firstCode, int glyphCount,
                      const std::string& name = "Boxes");

// Seeds for the text-record fuzzer: one file per reader, a selector byte then a tag body.
void WriteTextRecordSeeds(const std::string& dir);
