#include "platform/paint/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace platform::paint {

namespace {

// The file fontconfig picks for a family and weight.
std::string FindFontFile(const char* family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file = reinterpret_cast<char*>(name);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// A cairo face for that file alone (cairo-ft owns the FreeType side); cairo's
// toy face when no file is found.
FontFacePtr LoadFace(bool bold) {
  const std::string file = FindFontFile("DejaVu Sans", bold);
  if (file.empty()) {
    std::fprintf(stderr, "tavlo: DejaVu Sans not found; using the default font\n");
    return FontFacePtr(cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                  bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL));
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, 0);
  FontFacePtr face(cairo_ft_font_face_create_for_pattern(pattern));
  FcPatternDestroy(pattern);
  return face;
}

}  // namespace

Fonts::Fonts() : regular_(LoadFace(false)), bold_(LoadFace(true)) {}

}  // namespace platform::paint
