// Top-level windows: the background of an application window, the caption
// of a dialog, the message box's text and the open-file dialog's list.
#include <any>

#include "platform/paint/parts.h"
#include "platform/paint/theme.h"

namespace platform::paint::parts {

namespace {

void MessageBoxBody(const Scene& s, const Window& w, const Rect& client) {
  const int pad = s.canvas.Scale(8);
  // The message text lives in the window's std::any state. If the state holds anything but a
  // WString, the cast yields null and only the button is drawn.
  const WString* text = std::any_cast<WString>(&w.state);
  const Rect textBox{client.left + pad, client.top + pad, client.right - pad, client.bottom - pad};
  if (text) s.canvas.Text(textBox, *text, {theme::kPoints, false, Align::Left, theme::kText, true});
  // The OK button's place comes from Layout: centred horizontally and resting above the window's
  // bottom, or above the menu bar when one is shown.
  const Rect ok = s.layout.MessageBoxButton(w.hwnd);
  s.canvas.Fill(ok, theme::kFace);
  s.canvas.Frame(ok, theme::kBorder);
  s.canvas.Text(ok, u"OK", {theme::kPoints, false, Align::Center, theme::kText});
}

void FileDialogBody(const Scene& s, const Window& w, const Rect& client) {
  const FileDialogState* f = s.device.FileDialog(w.hwnd);
  const int pad = s.canvas.Scale(6);
  // The folder line takes the first row; entry i is drawn in FileEntryRect, whose top is the
  // client origin plus i+1 rows.
  const int lineH = s.layout.FileEntryHeight();
  s.canvas.Text({client.left + pad, client.top, client.right - pad, client.top + lineH}, u"Folder: " + f->folder,
                {theme::kPoints, true, Align::Left, theme::kText});
  for (std::size_t i = 0; i < f->entries.size(); ++i) {
    const Rect r = s.layout.FileEntryRect(w.hwnd, static_cast<int>(i));
    // Rows go down with the index, so drawing stops at the first entry whose top reaches the
    // client area's bottom.
    if (r.top >= client.bottom) break;
    const bool selected = static_cast<int>(i) == f->selection;
    if (selected) s.canvas.Fill(r, theme::kHighlight);
    const WString& entry = f->entries[i];
    // A trailing backslash marks a folder, which gets a filled yellow square and loses the
    // backslash in its shown name; files get an outlined square.
    const bool folder = !entry.empty() && entry.back() == u'\\';
    const int icon = s.canvas.Scale(12);
    const Rect iconBox{r.left + pad, r.top + (r.Height() - icon) / 2, r.left + pad + icon,
                       r.top + (r.Height() - icon) / 2 + icon};
    if (folder) {
      s.canvas.Fill(iconBox, Color::Rgb(0xE8C04A));
    } else {
      s.canvas.Frame(iconBox, selected ? theme::kHighlightText : theme::kBorder);
    }
    s.canvas.Text({iconBox.right + pad, r.top, r.right - pad, r.bottom},
                  folder ? entry.substr(0, entry.size() - 1) : entry,
                  {theme::kPoints, false, Align::Left, selected ? theme::kHighlightText : theme::kText});
  }
}

}  // namespace

void TopLevelFrame(const Scene& s, HWND top) {
  const Window* w = s.device.Find(top);
  if (!w) return;
  const Rect r = w->rect;
  // The whole window rectangle is filled first; only captioned windows go on to draw a caption, a
  // separator line and a body.
  s.canvas.Fill(r, theme::kWindow);
  if (!s.layout.HasCaption(top)) return;
  const Rect caption = s.layout.CaptionRect(top);
  const int pad = s.canvas.Scale(6);
  s.canvas.Text({caption.left + pad, caption.top, caption.right - pad, caption.bottom}, w->text,
                {theme::kCaptionPoints, true, Align::Left, theme::kCaption});
  s.canvas.Line(caption.left, caption.bottom - 1, caption.right, caption.bottom - 1, theme::kCaption);
  const Point origin = s.layout.ClientOrigin(top);
  // The client area runs from the origin below the caption to the window's right and bottom edges.
  const Rect client{origin.x, origin.y, r.right, r.bottom};
  if (w->className == wndclass::MessageBox) MessageBoxBody(s, *w, client);
  if (w->className == wndclass::FileDialog) FileDialogBody(s, *w, client);
}

}  // namespace platform::paint::parts
