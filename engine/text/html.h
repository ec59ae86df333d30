#pragma once
// The HTML subset of text fields: <p align>, <br>, <b>, <i>, <u>,
// <font face size color>, <a href target>, <li>, <textformat leftmargin
// rightmargin indent blockindent leading tabstops>, <span> and the entities
// &lt; &gt; &amp; &quot; &apos; &nbsp; and &#N; / &#xN;. Unknown tags are
// dropped, their text kept; unclosed tags end with the text.
#include <string>
#include <string_view>

#include "engine/text/formatted_text.h"
#include "engine/text/text_style.h"

namespace engine::text {

// `html` is already decoded; `base` is the format outside every tag.
// `multiline` false: paragraphs and <br> do not break the text (line ends in
// the source still do).
// Text between tags that is only white space is dropped; `kerning` is read
// from SWF 8 on. With `styles`, <p>, <li> and <a> take the style of their
// tag name, and <p>, <li>, <a> and <span> then that of their class attribute
// (".name"), before the tag's own attributes.
FormattedText ParseHtml(std::u32string_view html, const TextFormat& base, bool multiline = true, int swfVersion = 8,
                        const StyleSheet* styles = nullptr);

// The field's text as htmlText reports it: one <P> per paragraph with
// <FONT> runs (and <B>, <I>, <U>, <A>, <TEXTFORMAT> when set), upper-case tags.
std::u32string ToHtml(const FormattedText& text, const TextFormat& base);

}  // namespace engine::text
