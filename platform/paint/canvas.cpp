/*
 * Draws rectangles, lines, filled polygons and text onto a Cairo context created on the given
 * surface, with font sizes converted from points at the canvas's dpi. UseFont sets the face and
 * pixel size on the shared context, so TextWidth and Text measure with the font they set, while
 * WrapLines relies on the font Text set just before calling it. Clipping uses Cairo's save/restore
 * stack, so every PushClip needs a matching PopClip.
 */
#include "platform/paint/canvas.h"

#include <sstream>

#include "platform/text.h"

namespace platform::paint {

Canvas::Canvas(Surface& surface, const Fonts& fonts, int dpi)
    : cr_(cairo_create(surface.Get())), fonts_(fonts), dpi_(dpi > 0 ? dpi : 96) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr_.get(), options);
  cairo_font_options_destroy(options);
}

void Canvas::Fill(const Rect& r, Color c) {
  cairo_set_source_rgb(Cr(), c.r, c.g, c.b);
  cairo_rectangle(Cr(), r.left, r.top, r.Width(), r.Height());
  cairo_fill(Cr());
}

void Canvas::Frame(const Rect& r, Color c) {
  const double w = Scale(1);
  cairo_set_source_rgb(Cr(), c.r, c.g, c.b);
  cairo_set_line_width(Cr(), w);
  // A stroke is centred on its path, so insetting by half the width keeps the line inside r: with
  // w=1, a 10x10 rect is stroked on a 9x9 path offset by 0.5.
  cairo_rectangle(Cr(), r.left + w / 2, r.top + w / 2, r.Width() - w, r.Height() - w);
  cairo_stroke(Cr());
}

void Canvas::Line(int x0, int y0, int x1, int y1, Color c) {
  const double w = Scale(1);
  cairo_set_source_rgb(Cr(), c.r, c.g, c.b);
  cairo_set_line_width(Cr(), w);
  // Horizontal and vertical lines sit on pixel centres so they stay sharp.
  const double ox = (x0 == x1) ? w / 2 : 0, oy = (y0 == y1) ? w / 2 : 0;
  cairo_move_to(Cr(), x0 + ox, y0 + oy);
  cairo_line_to(Cr(), x1 + ox, y1 + oy);
  cairo_stroke(Cr());
}

void Canvas::Shape(const Rect& box, const std::vector<std::vector<std::pair<float, float>>>& polygons, Color c) {
  cairo_set_source_rgb(Cr(), c.r, c.g, c.b);
  for (const auto& polygon : polygons) {
    bool first = true;
    for (const auto& [x, y] : polygon) {
      // Points are fractions of the box: (0.5, 0) in a 16x16 box at (10, 20) maps to (18, 20).
      const double px = box.left + x * box.Width(), py = box.top + y * box.Height();
      if (first) {
        cairo_move_to(Cr(), px, py);
      } else {
        cairo_line_to(Cr(), px, py);
      }
      first = false;
    }
    cairo_close_path(Cr());
  }
  cairo_fill(Cr());
}

void Canvas::UseFont(double points, bool bold) {
  cairo_set_font_face(Cr(), fonts_.Face(bold));
  // Points to pixels: 9 points at 96 dpi is 12 pixels.
  cairo_set_font_size(Cr(), points * dpi_ / 72.0);
}

// Spacing is 1.25 times the pixel size, rounded: 9 points at 96 dpi gives 15.
int Canvas::LineHeight(double points) const { return static_cast<int>(points * dpi_ / 72.0 * 1.25 + 0.5); }

double Canvas::TextWidth(const WString& text, double points, bool bold) {
  UseFont(points, bold);
  const std::string utf8 = ToUtf8(text);
  cairo_text_extents_t ext;
  cairo_text_extents(Cr(), utf8.c_str(), &ext);
  return ext.x_advance;
}

std::vector<std::string> Canvas::WrapLines(const std::string& text, double width) {
  std::vector<std::string> lines;
  std::istringstream paragraphs(text);
  std::string paragraph;
  // Each newline starts a paragraph; an empty one still pushes an empty line, so blank lines are
  // kept, while runs of spaces collapse.
  while (std::getline(paragraphs, paragraph)) {
    std::istringstream words(paragraph);
    std::string word, line;
    while (words >> word) {
      const std::string candidate = line.empty() ? word : line + " " + word;
      cairo_text_extents_t ext;
      cairo_text_extents(Cr(), candidate.c_str(), &ext);
      // A single word wider than the box stays on a line of its own rather than being split.
      if (!line.empty() && ext.x_advance > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

void Canvas::Text(const Rect& box, const WString& text, const TextStyle& style) {
  if (text.empty()) return;
  UseFont(style.points, style.bold);
  cairo_set_source_rgb(Cr(), style.color.r, style.color.g, style.color.b);
  cairo_font_extents_t font;
  cairo_font_extents(Cr(), &font);
  const std::string utf8 = ToUtf8(text);
  const std::vector<std::string> lines =
      style.wrap ? WrapLines(utf8, box.Width()) : std::vector<std::string>{utf8.substr(0, utf8.find('\n'))};
  const double lineHeight = LineHeight(style.points);
  double y =
      style.wrap ? box.top + font.ascent : box.top + (box.Height() - (font.ascent + font.descent)) / 2 + font.ascent;
  PushClip(box);
  for (const std::string& line : lines) {
    cairo_text_extents_t ext;
    cairo_text_extents(Cr(), line.c_str(), &ext);
    double x = box.left;
    if (style.align == Align::Center) x = box.left + (box.Width() - ext.x_advance) / 2;
    if (style.align == Align::Right) x = box.right - ext.x_advance;
    // Rounded to whole pixels so the text starts on the pixel grid.
    cairo_move_to(Cr(), static_cast<int>(x + 0.5), static_cast<int>(y + 0.5));
    cairo_show_text(Cr(), line.c_str());
    y += lineHeight;
  }
  PopClip();
}

void Canvas::PushClip(const Rect& r) {
  cairo_save(Cr());
  cairo_rectangle(Cr(), r.left, r.top, r.Width(), r.Height());
  cairo_clip(Cr());
}

void Canvas::PopClip() { cairo_restore(Cr()); }

}  // namespace platform::paint
