// Pop-up menus with check and radio marks and open sub-menus.
#include "platform/paint/parts.h"
#include "platform/paint/theme.h"

namespace platform::paint::parts {

void PopupMenu(const Scene& s, const ModalEntry& popup) {
  // Boxes are painted parent first, so each sub-menu is drawn over the box it opened from.
  const std::vector<Layout::MenuBox> boxes = s.layout.PopupBoxes(popup);
  for (std::size_t level = 0; level < boxes.size(); ++level) {
    const Layout::MenuBox& box = boxes[level];
    const std::vector<MenuItem>* items = s.device.MenuItems(box.menu);
    if (!items) continue;
    s.canvas.Fill(box.rect, theme::kWindow);
    s.canvas.Frame(box.rect, theme::kBorder);
    // The highlighted item at each level is the one recorded as open there; a level with no entry
    // in popup.open has none.
    const int highlighted = level < popup.open.size() ? popup.open[level] : -1;
    const int mark = s.canvas.Scale(theme::kMenuMarkWidth), pad = s.canvas.Scale(theme::kMenuPadding);
    for (std::size_t i = 0; i < items->size() && i < box.items.size(); ++i) {
      const MenuItem& item = (*items)[i];
      const Rect& r = box.items[i];
      if (item.separator) {
        const int y = (r.top + r.bottom) / 2;
        s.canvas.Line(r.left + pad / 2, y, r.right - pad / 2, y, theme::kGrayText);
        continue;
      }
      const bool hot = static_cast<int>(i) == highlighted;
      if (hot) s.canvas.Fill(r, theme::kHighlight);
      const Color text = hot ? theme::kHighlightText : theme::kText;
      const Rect markBox{r.left + pad / 2, r.top, r.left + pad / 2 + mark, r.bottom};
      const int cx = (markBox.left + markBox.right) / 2, cy = (markBox.top + markBox.bottom) / 2;
      const double u = s.canvas.Scale(3);
      // A checked radio item gets a filled dot of radius u (3 scaled pixels). A plain checked item
      // gets a two-stroke tick over the same unit. Both use the item's text colour, so they invert
      // when highlighted.
      if (item.checked && item.radio) {
        cairo_set_source_rgb(s.canvas.Cr(), text.r, text.g, text.b);
        cairo_arc(s.canvas.Cr(), cx, cy, u, 0, 6.283185307179586);
        cairo_fill(s.canvas.Cr());
      } else if (item.checked) {
        cairo_set_source_rgb(s.canvas.Cr(), text.r, text.g, text.b);
        cairo_set_line_width(s.canvas.Cr(), s.canvas.Scale(2));
        cairo_move_to(s.canvas.Cr(), cx - u, cy);
        cairo_line_to(s.canvas.Cr(), cx - u / 3, cy + u * 0.8);
        cairo_line_to(s.canvas.Cr(), cx + u, cy - u);
        cairo_stroke(s.canvas.Cr());
      }
      // The text stops a mark's width short of the right edge, leaving room for the sub-menu
      // arrow.
      const Rect textBox{markBox.right + pad / 2, r.top, r.right - mark, r.bottom};
      s.canvas.Text(textBox, item.text, {theme::kPoints, false, Align::Left, text});
      if (item.popup) {  // the sub-menu arrow
        // The arrow points right, is 2u tall and is centred half a mark plus 2 scaled pixels in
        // from the right edge.
        const int ax = r.right - mark / 2 - s.canvas.Scale(2);
        s.canvas.Shape({ax - static_cast<int>(u) / 2, cy - static_cast<int>(u), ax + static_cast<int>(u) / 2 + 1,
                        cy + static_cast<int>(u)},
                       {{{0, 0}, {1, 0.5f}, {0, 1}}}, text);
      }
    }
  }
}

}  // namespace platform::paint::parts
