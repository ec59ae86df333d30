// The common controls: static text and icons, edit, buttons, check boxes,
// group boxes, drop-down lists, track bars and the control's host window.
#include <algorithm>

#include "platform/paint/parts.h"
#include "platform/paint/theme.h"

namespace platform::paint::parts {

namespace {

// The program's icon: a blue rounded square with a white play triangle.
void Icon(Canvas& c, const Rect& r) {
  // The icon is a square in the rectangle's top-left corner, its side the shorter of width and
  // height; a 40x32 rectangle gets a 32x32 square at its left edge.
  const int side = std::min(r.Width(), r.Height());
  const Rect box{r.left, r.top, r.left + side, r.top + side};
  c.Fill(box, theme::kHighlight);
  // The triangle's box is inset by a quarter of the side on every edge, so it fills the middle
  // half; its points run from 0.1 to 1 of that box's width, so it points right.
  c.Shape({box.left + side / 4, box.top + side / 4, box.right - side / 4, box.bottom - side / 4},
          {{{0.1f, 0}, {1, 0.5f}, {0.1f, 1}}}, theme::kWindow);
}

void Static(const Scene& s, const Window& w, const Rect& r) {
  // A static with no text and a square rectangle is also drawn as the icon, even without SS_ICON.
  const std::uint32_t type = w.style & SS_TYPEMASK;
  if (type == SS_ICON || (w.text.empty() && r.Width() == r.Height())) {
    Icon(s.canvas, r);
    return;
  }
  // Any type other than centre or right falls back to left alignment, and the text wraps within
  // the rectangle.
  const Align align = type == SS_CENTER ? Align::Center : type == SS_RIGHT ? Align::Right : Align::Left;
  s.canvas.Text(r, w.text, {theme::kPoints, false, align, theme::kText, true});
}

void Edit(const Scene& s, const Window& w, const Rect& r) {
  s.canvas.Fill(r, theme::kWindow);
  s.canvas.Frame(r, theme::kBorder);
  // The pad narrows the text box only sideways; the selection highlight and caret use it as a
  // vertical inset instead.
  const int pad = s.canvas.Scale(3);
  const Rect inner{r.left + pad, r.top, r.right - pad, r.bottom};
  const EditState* e = s.device.Edit(w.hwnd);
  const bool focused = s.device.GetFocus() == w.hwnd;
  const std::size_t size = w.text.size();
  // The selection is clamped into the text: start to at most the length, end to between start and
  // the length. Selection start 7 and end 3 in a 5-character text gives 5..5, an empty selection,
  // so the caret is drawn instead.
  const std::size_t selStart = std::min(e->selStart, size), selEnd = std::clamp(e->selEnd, selStart, size);
  // Gives the x of the boundary after the first chars characters as the width of that prefix from
  // the inner left edge. It uses the same size and weight as the text drawn below, so boundaries
  // fall between the glyphs.
  auto xAt = [&](std::size_t chars) {
    return inner.left + static_cast<int>(s.canvas.TextWidth(w.text.substr(0, chars), theme::kPoints, false));
  };
  // The highlight is filled before the text so the glyphs are drawn over it.
  if (focused && selEnd > selStart) {
    s.canvas.Fill({xAt(selStart), r.top + pad, xAt(selEnd), r.bottom - pad}, theme::kHighlight);
  }
  s.canvas.Text(inner, w.text, {theme::kPoints, false, Align::Left, theme::kText});
  if (focused && selEnd > selStart) {  // selected text in the highlight colour
    // The text is drawn twice: first whole in the normal colour, then clipped to the selection's
    // columns in the highlight text colour. Only the selected glyphs change colour, and the string
    // is never split.
    s.canvas.PushClip({xAt(selStart), r.top, xAt(selEnd), r.bottom});
    s.canvas.Text(inner, w.text, {theme::kPoints, false, Align::Left, theme::kHighlightText});
    s.canvas.PopClip();
  }
  // With no selection, a vertical caret line is drawn at the caret position, which is itself
  // clamped to the text's length.
  if (focused && selEnd == selStart) {
    const int x = xAt(std::min(e->caret, size));
    s.canvas.Line(x, r.top + pad, x, r.bottom - pad, theme::kText);
  }
}

void Button(const Scene& s, const Window& w, const Rect& r) {
  const ButtonState* b = s.device.Button(w.hwnd);
  const std::uint32_t type = w.style & BS_TYPEMASK;
  // Disabled buttons of every kind use the grey text colour; a pressed push button replaces it
  // with the highlight text colour below.
  const Color text = (w.style & WS_DISABLED) ? theme::kGrayText : theme::kText;
  if (type == BS_GROUPBOX) {
    // The frame starts half a line down, so the one-line label from the top edge sits across it;
    // filling the label's box erases the frame behind the text.
    const int half = s.canvas.LineHeight(theme::kPoints) / 2;
    s.canvas.Frame({r.left, r.top + half, r.right, r.bottom}, theme::kBorder);
    const int tw = static_cast<int>(s.canvas.TextWidth(w.text, theme::kPoints, true));
    // The label spans from 6 to 10 plus the bold text width (scaled), and the text starts 2 in. At
    // 96 dpi with text 50 wide, the label runs from left+6 to left+60.
    const Rect label{r.left + s.canvas.Scale(6), r.top, r.left + s.canvas.Scale(10) + tw, r.top + 2 * half};
    s.canvas.Fill(label, theme::kWindow);
    s.canvas.Text({label.left + s.canvas.Scale(2), label.top, label.right, label.bottom}, w.text,
                  {theme::kPoints, true, Align::Left, text});
    return;
  }
  // Check boxes and radio buttons look the same: a scaled 12-pixel square centred vertically at
  // the left, filled inset by 3 when checked, with the text to its right.
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    const int box = s.canvas.Scale(12);
    const Rect mark{r.left, r.top + (r.Height() - box) / 2, r.left + box, r.top + (r.Height() - box) / 2 + box};
    s.canvas.Fill(mark, theme::kWindow);
    s.canvas.Frame(mark, theme::kBorder);
    if (b->checked) {
      const int in = s.canvas.Scale(3);
      s.canvas.Fill({mark.left + in, mark.top + in, mark.right - in, mark.bottom - in}, text);
    }
    s.canvas.Text({mark.right + s.canvas.Scale(4), r.top, r.right, r.bottom}, w.text,
                  {theme::kPoints, false, Align::Left, text});
    return;
  }
  // A pressed push button is filled with the highlight colour; a default push button gets a second
  // frame one pixel inside the first.
  s.canvas.Fill(r, b->pressed ? theme::kHighlight : theme::kFace);
  s.canvas.Frame(r, theme::kBorder);
  if (type == BS_DEFPUSHBUTTON) s.canvas.Frame({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, theme::kBorder);
  s.canvas.Text(r, w.text, {theme::kPoints, false, Align::Center, b->pressed ? theme::kHighlightText : text});
}

void Combo(const Scene& s, const Window& w, const Rect& full) {
  const ComboState* c = s.device.Combo(w.hwnd);
  // The closed list is one line high; the template's height includes the drop-down.
  const int lineH = s.canvas.LineHeight(theme::kPoints) + s.canvas.Scale(4);
  // The drawn box is one line plus 4 scaled pixels high, or the full height if that is smaller.
  const Rect r{full.left, full.top, full.right, full.top + std::min(full.Height(), lineH)};
  s.canvas.Fill(r, theme::kWindow);
  s.canvas.Frame(r, theme::kBorder);
  // The arrow cell is square, as wide as the closed box is high. Its fill leaves one pixel at the
  // top, right and bottom so the outer frame stays visible.
  const int arrowW = r.Height();
  const Rect arrow{r.right - arrowW, r.top, r.right, r.bottom};
  s.canvas.Fill({arrow.left, arrow.top + 1, arrow.right - 1, arrow.bottom - 1}, theme::kFace);
  s.canvas.Line(arrow.left, arrow.top, arrow.left, arrow.bottom, theme::kBorder);
  // The downward triangle is inset by a quarter of the cell at the sides and by one and a half
  // quarters at top and bottom. A 24-pixel cell gives u 6 and a 12x6 triangle box.
  const int u = arrowW / 4;
  s.canvas.Shape({arrow.left + u, arrow.top + u + u / 2, arrow.right - u, arrow.bottom - u - u / 2},
                 {{{0, 0}, {1, 0}, {0.5f, 1}}}, theme::kText);
  // Text shows only when the selection indexes an item; -1 or any index past the end leaves the
  // box empty.
  if (c->selection >= 0 && c->selection < static_cast<int>(c->items.size())) {
    s.canvas.Text({r.left + s.canvas.Scale(3), r.top, arrow.left, r.bottom},
                  c->items[static_cast<std::size_t>(c->selection)], {theme::kPoints, false, Align::Left, theme::kText});
  }
}

void TrackBar(const Scene& s, const Window& w, const Rect& r) {
  const TrackBarState* t = s.device.TrackBar(w.hwnd);
  s.canvas.Fill(r, theme::kFace);
  // The channel is inset by half a thumb plus 2 on each side, so a thumb at either end stays
  // inside the control.
  const int thumbW = s.canvas.Scale(theme::kTrackThumbWidth), pad = thumbW / 2 + s.canvas.Scale(2);
  const int cy = (r.top + r.bottom) / 2;
  const int channel = s.canvas.Scale(4);
  const Rect track{r.left + pad, cy - channel / 2, r.right - pad, cy - channel / 2 + channel};
  s.canvas.Fill(track, theme::kWindow);
  s.canvas.Frame(track, theme::kBorder);
  // The span is at least 1, so an empty or inverted range never divides by zero, and pos is
  // clamped into the range and made relative to min.
  const int span = std::max(1, t->max - t->min);
  const int pos = std::clamp(t->pos, t->min, std::max(t->min, t->max)) - t->min;
  // The product is taken in long long before the division. Width 200, min 0, max 10 and pos 5 put
  // the thumb's centre at track.left + 100.
  const int x = track.left + static_cast<int>(static_cast<long long>(track.Width()) * pos / span);
  const int inset = s.canvas.Scale(3);
  const Rect thumb{x - thumbW / 2, r.top + inset, x - thumbW / 2 + thumbW, r.bottom - inset};
  s.canvas.Fill(thumb, theme::kHighlight);
  s.canvas.Frame(thumb, theme::kCaption);
}

}  // namespace

void Control(const Scene& s, HWND hwnd) {
  // Painting is chosen by the window's class name; an unknown handle draws nothing.
  const Window* w = s.device.Find(hwnd);
  if (!w) return;
  const Rect r = s.layout.ScreenRect(hwnd);
  const std::string& cls = w->className;
  if (cls == wndclass::Static) {
    Static(s, *w, r);
  } else if (cls == wndclass::Edit) {
    Edit(s, *w, r);
  } else if (cls == wndclass::Button) {
    Button(s, *w, r);
  } else if (cls == wndclass::ComboBox) {
    Combo(s, *w, r);
  } else if (cls == wndclass::TrackBar) {
    TrackBar(s, *w, r);
  } else if (cls == wndclass::ControlHost) {
    s.canvas.Fill(r, theme::kWindow);
    // The control draws straight into the screen's pixels.
    cairo_surface_t* target = cairo_get_target(s.canvas.Cr());
    // Cairo's pending drawing is flushed before the raw pixels are handed over, and the surface is
    // marked dirty afterwards. Cairo thus loses none of its own drawing and drops any cached copy
    // of the pixels. This relies on the canvas target being an image surface.
    cairo_surface_flush(target);
    const PixelSurface screen{cairo_image_surface_get_data(target), cairo_image_surface_get_width(target),
                              cairo_image_surface_get_height(target), cairo_image_surface_get_stride(target)};
    s.device.PaintControl(hwnd, screen, s.clip);
    cairo_surface_mark_dirty(target);
  } else {
    s.canvas.Fill(r, theme::kWindow);  // an application window's background
  }
}

}  // namespace platform::paint::parts
