#pragma once
// Drawing helpers over one cairo context: rectangles, lines, bevels and text
// in the device's typeface at point sizes converted with the screen's dpi.
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/paint/fonts.h"
#include "platform/paint/surface.h"
#include "platform/types.h"

namespace platform::paint {

struct Color {
  double r = 0, g = 0, b = 0;
  static constexpr Color Rgb(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
  }
};

enum class Align { Left, Center, Right };

struct TextStyle {
  double points = 9;
  bool bold = false;
  Align align = Align::Left;
  Color color;
  bool wrap = false;  // break at blanks and newlines to fit the box's width
};

class Canvas {
 public:
  Canvas(Surface& surface, const Fonts& fonts, int dpi);

  cairo_t* Cr() const { return cr_.get(); }
  int Dpi() const { return dpi_; }
  // Pixels for a length given in pixels at 96 dpi.
  int Scale(int px96) const { return (px96 * dpi_ + 48) / 96; }

  void Fill(const Rect& r, Color c);
  // A one-pixel (scaled) outline inside the rectangle.
  void Frame(const Rect& r, Color c);
  void Line(int x0, int y0, int x1, int y1, Color c);
  // A filled polygon in a box: points in 0..1 of the box's width and height.
  void Shape(const Rect& box, const std::vector<std::vector<std::pair<float, float>>>& polygons, Color c);
  // Text in a box, vertically centred unless wrapped (wrapped text starts at the top).
  void Text(const Rect& box, const WString& text, const TextStyle& style);
  double TextWidth(const WString& text, double points, bool bold);
  // Height of one line of text in pixels.
  int LineHeight(double points) const;

  void PushClip(const Rect& r);
  void PopClip();

 private:
  void UseFont(double points, bool bold);
  std::vector<std::string> WrapLines(const std::string& text, double width);

  ContextPtr cr_;
  const Fonts& fonts_;
  int dpi_;
};

}  // namespace platform::paint
