#pragma once
// The state of one text field (a DefineEditText instance, or a field made by
// a script): its text with formats, its flags and the layout made from them.
// The layout is rebuilt lazily when something it depends on changes. Sizes
// are twips unless a name says px.
#include <optional>
#include <string>

#include "engine/text/formatted_text.h"
#include "engine/text/layout.h"
#include "engine/text/text_draw.h"
#include "swf/records/text.h"

namespace engine::text {

enum class AutoSize { None, Left, Center, Right };

class EditTextModel {
 public:
  // `fontName` is the name of the definition's font (empty without one);
  // `swfVersion` decides how the stored text is decoded.
  EditTextModel(const swf::EditText& def, std::string fontName, int swfVersion, FontResolver fonts);

  // Text as the field holds it ('\r' between paragraphs).
  std::u32string Text() const { return text_.Text(); }
  void SetText(std::u32string_view text);  // in the new-text format
  std::u32string HtmlText() const;
  void SetHtmlText(std::u32string_view html);
  const FormattedText& Formatted() const { return text_; }
  FormattedText& MutableFormatted();  // the caller changes formats; the layout is rebuilt

  const TextFormat& NewTextFormat() const { return newFormat_; }
  void SetNewTextFormat(const TextFormat& f) { newFormat_ = f; }

  const swf::Rect& Bounds() const { return bounds_; }
  void SetBounds(const swf::Rect& r);
  bool Html() const { return html_; }
  void SetHtml(bool v) { html_ = v; }
  bool WordWrap() const { return params_.wordWrap; }
  void SetWordWrap(bool v);
  bool Multiline() const { return params_.multiline; }
  void SetMultiline(bool v);
  bool Password() const { return params_.password; }
  void SetPassword(bool v);
  bool EmbedFonts() const { return params_.embedFonts; }
  void SetEmbedFonts(bool v);
  AutoSize GetAutoSize() const { return autoSize_; }
  void SetAutoSize(AutoSize a);
  FieldLook& Look() { return look_; }
  const FieldLook& Look() const { return look_; }

  const TextLayout& Layout() const;
  double TextWidthPx() const { return Layout().textWidth / 20; }
  double TextHeightPx() const { return Layout().textHeight / 20; }
  int MaxScroll() const;
  int BottomScroll() const;
  void SetScroll(int line);

  void Draw(GlyphCache& cache, const render::DrawParams& draw) const;

 private:
  void Invalidate() { dirty_ = true; }
  void ApplyAutoSize() const;

  FontResolver fonts_;
  FormattedText text_;
  TextFormat newFormat_;
  mutable swf::Rect bounds_;
  mutable LayoutParams params_;
  mutable FieldLook look_;
  bool html_ = false;
  AutoSize autoSize_ = AutoSize::None;
  mutable bool dirty_ = true;
  mutable TextLayout layout_;
};

// The format a DefineEditText gives its text.
TextFormat DefaultFormat(const swf::EditText& def, const std::string& fontName);

}  // namespace engine::text
