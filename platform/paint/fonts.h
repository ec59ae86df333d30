#pragma once
// The device's typeface, DejaVu Sans in regular and bold, found through
// fontconfig and loaded from its file through cairo-ft, so pictures do not
// depend on the desktop's font substitutions.
#include <cairo.h>

#include <memory>
#include <string>

namespace platform::paint {

struct FontFaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FontFacePtr = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;

class Fonts {
 public:
  Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  cairo_font_face_t* Face(bool bold) const { return bold ? bold_.get() : regular_.get(); }

 private:
  FontFacePtr regular_, bold_;
};

}  // namespace platform::paint
