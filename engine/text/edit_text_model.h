#pragma once
// The state of one text field (a DefineEditText instance, or a field made by
// a script): its text with formats, its flags and the layout made from them.
// The layout is rebuilt lazily when something it depends on changes. Sizes
// are twips unless a name says px.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/text/formatted_text.h"
#include "engine/text/layout.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_style.h"
#include "swf/records/text.h"

namespace engine::text {

enum class AutoSize { None, Left, Center, Right };

// The embedded font a DefineEditText names: its name and style.
struct DefinedFont {
  std::string name;
  bool bold = false, italic = false;
};

class EditTextModel {
 public:
  // `font` describes the definition's embedded font (an empty name without
  // one); `swfVersion` decides how the stored text is decoded.
  EditTextModel(const swf::EditText& def, const DefinedFont& font, int swfVersion, FontResolver fonts);

  // Text as the field holds it ('\r' between paragraphs).
  std::u32string Text() const { return text_.Text(); }
  void SetText(std::u32string_view text);  // in the new-text format
  std::u32string HtmlText() const;
  void SetHtmlText(std::u32string_view html);
  // With a style sheet the field reads what is set as text or htmlText as
  // HTML in its styles and gives that source back as htmlText; without one,
  // the text stays as it was formatted. Setting a sheet lays the source out again.
  void SetStyleSheet(std::optional<StyleSheet> styles);
  bool HasStyleSheet() const { return styles_.has_value(); }
  const FormattedText& Formatted() const { return text_; }
  FormattedText& MutableFormatted();  // the caller changes formats; the layout is rebuilt

  // The selection runs from its anchor to the caret (either way round); a
  // caret alone when they meet. The field keeps it while the text changes,
  // read inside the text.
  std::size_t SelectionBegin() const { return std::min(Anchor(), Caret()); }
  std::size_t SelectionEnd() const { return std::max(Anchor(), Caret()); }
  std::size_t Anchor() const { return std::min(anchor_, text_.size()); }
  std::size_t Caret() const { return std::min(caret_, text_.size()); }
  void SetSelection(std::size_t anchor, std::size_t caret);
  void SelectAll() { SetSelection(0, text_.size()); }
  // Replaces [begin, end) with `text` in the new-text format; the caret goes after it.
  void Replace(std::size_t begin, std::size_t end, std::u32string_view text);
  // The character index nearest a point in field space (twips): where a click puts the caret.
  std::size_t IndexAt(double x, double y) const;

  const TextFormat& NewTextFormat() const { return newFormat_; }
  void SetNewTextFormat(const TextFormat& f) { newFormat_ = f; }

  // The field's box; an auto-sized box fits the current text.
  const swf::Rect& Bounds() const {
    if (autoSize_ != AutoSize::None) Layout();
    return bounds_;
  }
  void SetBounds(const swf::Rect& r);
  // Twips auto size moved the box's left edge from where it was set.
  double AutoSizeShift() const { return Bounds().xMin - setXMin_; }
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
  bool Selectable() const { return selectable_; }
  void SetSelectable(bool v) { selectable_ = v; }
  // Input fields take typed text; dynamic ones change only by script.
  bool Editable() const { return editable_; }
  void SetEditable(bool v) { editable_ = v; }
  int MaxChars() const { return maxChars_; }  // 0: no limit
  void SetMaxChars(int n) { maxChars_ = std::max(0, n); }
  // The characters typing may enter (a "restrict" pattern); nullopt: any.
  const std::optional<std::u32string>& Restrict() const { return restrict_; }
  void SetRestrict(std::optional<std::u32string> r) { restrict_ = std::move(r); }
  bool CondenseWhite() const { return condenseWhite_; }
  void SetCondenseWhite(bool v) { condenseWhite_ = v; }
  bool MouseWheelEnabled() const { return mouseWheel_; }
  void SetMouseWheelEnabled(bool v) { mouseWheel_ = v; }
  // Settings of the advanced anti-aliasing (kept; drawing does not use them).
  double Sharpness() const { return sharpness_; }
  void SetSharpness(double v) { sharpness_ = std::clamp(v, -400.0, 400.0); }
  double Thickness() const { return thickness_; }
  void SetThickness(double v) { thickness_ = std::clamp(v, -200.0, 200.0); }
  bool AdvancedAntiAlias() const { return advancedAntiAlias_; }
  void SetAdvancedAntiAlias(bool v) { advancedAntiAlias_ = v; }
  const std::string& GridFitType() const { return gridFitType_; }
  void SetGridFitType(std::string v) { gridFitType_ = std::move(v); }
  // Gives every character and the new-text format this colour.
  void SetTextColor(swf::Rgba c);
  FieldLook& Look() { return look_; }
  const FieldLook& Look() const { return look_; }

  const TextLayout& Layout() const;
  double TextWidthPx() const { return Layout().textWidth / 20; }
  double TextHeightPx() const { return Layout().textHeight / 20; }
  int MaxScroll() const;
  int BottomScroll() const;
  void SetScroll(int line);
  int Scroll() const { return look_.scroll; }
  // Horizontal scroll in pixels, and its largest value (text wider than the field).
  int HScroll() const { return static_cast<int>(look_.hscroll / 20); }
  int MaxHScroll() const;
  void SetHScroll(int px);

  void Draw(GlyphCache& cache, const render::DrawParams& draw) const;

 private:
  void Invalidate() { dirty_ = true; }
  void ApplyAutoSize() const;
  void ParseStyled(std::u32string_view html);
  // Paragraphs and <br> break lines in multiline fields; before SWF 7 in every field.
  bool HtmlBreaksLines() const { return params_.multiline || swfVersion_ < 7; }

  FontResolver fonts_;
  int swfVersion_;
  FormattedText text_;
  TextFormat newFormat_;
  mutable swf::Rect bounds_;
  std::int32_t setXMin_ = 0;  // the left edge the definition or a script gave
  mutable LayoutParams params_;
  mutable FieldLook look_;
  bool html_ = false;
  bool selectable_ = true, editable_ = false, condenseWhite_ = false;
  int maxChars_ = 0;
  bool mouseWheel_ = true, advancedAntiAlias_ = false;
  double sharpness_ = 0, thickness_ = 0;
  std::string gridFitType_ = "pixel";
  std::size_t anchor_ = 0, caret_ = 0;
  std::optional<std::u32string> restrict_;
  std::optional<StyleSheet> styles_;
  std::optional<std::u32string> styledSource_;  // the HTML last read in the sheet's styles
  AutoSize autoSize_ = AutoSize::None;
  mutable bool dirty_ = true;
  mutable TextLayout layout_;
};

// The format a DefineEditText gives its text.
TextFormat DefaultFormat(const swf::EditText& def, const DefinedFont& font);

}  // namespace engine::text
