#include "platform/paint/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace platform::paint {

namespace {

// A FreeType library shared by the faces made from it: it goes when the last face goes.
struct FtLibrary {
  FT_Library ft = nullptr;
  FtLibrary() { FT_Init_FreeType(&ft); }
  ~FtLibrary() {
    if (ft) FT_Done_FreeType(ft);
  }
  FtLibrary(const FtLibrary&) = delete;
  FtLibrary& operator=(const FtLibrary&) = delete;
};

// A FreeType face kept for as long as cairo keeps the font face made from it.
struct FtFace {
  std::shared_ptr<FtLibrary> library;
  FT_Face face = nullptr;
  ~FtFace() {
    if (face) FT_Done_Face(face);
  }
};

const cairo_user_data_key_t kFaceKey{};

// The file fontconfig picks for a family and weight, looked up with a
// configuration of its own that is released afterwards.
std::string FindFontFile(const char* family, bool bold) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file = reinterpret_cast<char*>(name);
  if (match) FcPatternDestroy(match);
  FcConfigDestroy(config);
  return file;
}

// A cairo face over that file; cairo's toy face when no file can be loaded.
FontFacePtr LoadFace(const std::shared_ptr<FtLibrary>& library, bool bold) {
  const std::string file = FindFontFile("DejaVu Sans", bold);
  auto holder = std::make_unique<FtFace>();
  holder->library = library;
  if (file.empty() || !library->ft || FT_New_Face(library->ft, file.c_str(), 0, &holder->face) != 0) {
    std::fprintf(stderr, "tavlo: DejaVu Sans not found; using the default font\n");
    return FontFacePtr(cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                  bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL));
  }
  FontFacePtr face(cairo_ft_font_face_create_for_ft_face(holder->face, 0));
  const cairo_status_t status = cairo_font_face_set_user_data(
      face.get(), &kFaceKey, holder.get(), [](void* p) { std::unique_ptr<FtFace> owned(static_cast<FtFace*>(p)); });
  if (status != CAIRO_STATUS_SUCCESS) {
    return FontFacePtr(cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                  bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL));
  }
  holder.release();  // cairo owns it now and releases it with the face
  return face;
}

}  // namespace

Fonts::Fonts() {
  const auto library = std::make_shared<FtLibrary>();
  regular_ = LoadFace(library, false);
  bold_ = LoadFace(library, true);
}

}  // namespace platform::paint
