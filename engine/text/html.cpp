#include "engine/text/html.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace engine::text {
namespace {

char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

std::string Ascii(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out.push_back(c < 0x80 ? static_cast<char>(Lower(c)) : '?');
  return out;
}

struct Tag {
  std::string name;  // lower case, without '/'
  bool closing = false;
  std::vector<std::pair<std::string, std::u32string>> attrs;  // names lower case
  const std::u32string* Attr(std::string_view n) const {
    for (const auto& [k, v] : attrs)
      if (k == n) return &v;
    return nullptr;
  }
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Parses the inside of <...>.
Tag ParseTag(std::u32string_view s) {
  Tag t;
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i < s.size() && s[i] == '/') {
    t.closing = true;
    ++i;
  }
  const std::size_t n0 = i;
  while (i < s.size() && !IsSpace(s[i]) && s[i] != '/') ++i;
  t.name = Ascii(s.substr(n0, i - n0));
  while (i < s.size()) {
    while (i < s.size() && (IsSpace(s[i]) || s[i] == '/')) ++i;
    const std::size_t k0 = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '=') ++i;
    std::string key = Ascii(s.substr(k0, i - k0));
    while (i < s.size() && IsSpace(s[i])) ++i;
    std::u32string value;
    if (i < s.size() && s[i] == '=') {
      ++i;
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        const char32_t q = s[i++];
        const std::size_t v0 = i;
        while (i < s.size() && s[i] != q) ++i;
        value = s.substr(v0, i - v0);
        if (i < s.size()) ++i;
      } else {
        const std::size_t v0 = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        value = s.substr(v0, i - v0);
      }
    }
    if (!key.empty()) t.attrs.emplace_back(std::move(key), std::move(value));
  }
  return t;
}

std::optional<char32_t> Entity(std::u32string_view name) {
  const std::string n = Ascii(name);
  if (n == "lt") return U'<';
  if (n == "gt") return U'>';
  if (n == "amp") return U'&';
  if (n == "quot") return U'"';
  if (n == "apos") return U'\'';
  if (n == "nbsp") return char32_t{0xA0};
  if (n.size() > 1 && n[0] == '#') {
    char* end = nullptr;
    const bool hex = n[1] == 'x';
    const long v = std::strtol(n.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
    if (end && *end == '\0' && v > 0 && v <= 0x10FFFF) return static_cast<char32_t>(v);
  }
  return std::nullopt;
}

double Number(const std::u32string& v, double fallback) {
  const std::string s = Ascii(v);
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? fallback : d;
}

// A font size: its leading whole number, "+n" and "-n" relative to `parent`;
// 1 to 127 px. Nothing when the value has no digits.
std::optional<double> FontSize(const std::u32string& v, double parent) {
  const std::string s = Ascii(v);
  const bool relative = !s.empty() && (s[0] == '+' || s[0] == '-');
  std::size_t i = relative ? 1 : 0;
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  double n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 1000; ++i) n = n * 10 + (s[i] - '0');
  if (relative) n = s[0] == '+' ? parent + n : parent - n;
  return std::clamp(n, 1.0, 127.0);
}

std::optional<swf::Rgba> Color(const std::u32string& v) {
  std::string s = Ascii(v);
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.size() > 2 && s[0] == '0' && s[1] == 'x') s.erase(0, 2);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long c = std::strtoul(s.c_str(), &end, 16);
  if (end == s.c_str()) return std::nullopt;
  return swf::Rgba::FromRgb(static_cast<std::uint32_t>(c));
}

class Parser {
 public:
  Parser(const TextFormat& base, bool multiline, int version, const StyleSheet* styles)
      : multiline_(multiline), version_(version), styles_(styles) {
    stack_.push_back({"", base});
  }

  void Text(char32_t c) {
    // Line ends in the source break the text even in single-line fields.
    if (c == '\n' || c == '\r') {
      out_.Append(U"\r", stack_.back().format);
      return;
    }
    out_.Append(std::u32string_view(&c, 1), stack_.back().format);
  }

  void Open(const Tag& t) {
    TextFormat f = stack_.back().format;
    if (t.name == "br") {
      Break();
      return;
    }
    ApplyStyles(t, f);
    if (t.name == "p" || t.name == "li") {
      // A list item starts on a line of its own; <p> only sets the paragraph
      // up, and its text joins the line before.
      if (t.name == "li" && !out_.empty() && out_.Text().back() != '\r') Break();
      if (t.name == "p") paragraphOpen_ = true;
      if (const auto* a = t.Attr("align")) {
        if (const auto align = ParseAlign(Ascii(*a))) f.align = *align;
      }
      if (t.name == "li") f.bullet = true;
    } else if (t.name == "b") {
      f.bold = true;
    } else if (t.name == "i") {
      f.italic = true;
    } else if (t.name == "u") {
      f.underline = true;
    } else if (t.name == "font") {
      if (const auto* a = t.Attr("face")) f.font = EncodeUtf8(*a);
      if (const auto* a = t.Attr("size")) {
        if (const auto size = FontSize(*a, f.size)) f.size = *size;
      }
      if (const auto* a = t.Attr("color")) {
        if (auto c = Color(*a)) f.color = *c;
      }
      if (const auto* a = t.Attr("letterspacing")) f.letterSpacing = Number(*a, f.letterSpacing);
      if (const auto* a = t.Attr("kerning"); a && version_ >= 8) f.kerning = Number(*a, 0) != 0;
    } else if (t.name == "a") {
      if (const auto* a = t.Attr("href")) f.url = EncodeUtf8(*a);
      if (const auto* a = t.Attr("target")) f.target = EncodeUtf8(*a);
    } else if (t.name == "textformat") {
      if (const auto* a = t.Attr("leftmargin")) f.leftMargin = Number(*a, f.leftMargin);
      if (const auto* a = t.Attr("rightmargin")) f.rightMargin = Number(*a, f.rightMargin);
      if (const auto* a = t.Attr("indent")) f.indent = Number(*a, f.indent);
      if (const auto* a = t.Attr("blockindent")) f.blockIndent = Number(*a, f.blockIndent);
      if (const auto* a = t.Attr("leading")) f.leading = Number(*a, f.leading);
      if (const auto* a = t.Attr("tabstops")) {
        f.tabStops.clear();
        std::string s = Ascii(*a);
        for (char* p = s.data(); *p;) {
          char* end = nullptr;
          const long v = std::strtol(p, &end, 10);
          if (end == p) {
            ++p;
            continue;
          }
          f.tabStops.push_back(static_cast<int>(v));
          p = end;
        }
      }
    } else if (t.name != "span") {
      return;  // unknown tags (img included) change nothing
    }
    stack_.push_back({t.name, std::move(f)});
  }

  void Close(const Tag& t) {
    // Closes the innermost open tag of that name and every tag inside it.
    for (std::size_t i = stack_.size(); i-- > 1;) {
      if (stack_[i].name != t.name) continue;
      // </p> ends a paragraph only when one was opened since the last </p>.
      const bool ends = t.name == "li" || (t.name == "p" && std::exchange(paragraphOpen_, false));
      if (ends) {
        // A paragraph's break takes the format of its last character, a list
        // item's the item's own.
        stack_.resize(i + 1);
        if (!out_.empty() && t.name == "p") stack_.back().format = out_.FormatAt(out_.size() - 1, stack_.back().format);
        Break();
        stack_.resize(i);
        return;
      }
      stack_.resize(i);
      return;
    }
  }

  FormattedText Take() { return std::move(out_); }

 private:
  // The style sheet's format for the tag name, then for its class.
  void ApplyStyles(const Tag& t, TextFormat& f) const {
    if (!styles_) return;
    const bool styled = t.name == "p" || t.name == "li" || t.name == "a";
    if (styled) {
      if (const TextStyle* s = styles_->Find(t.name)) s->ApplyTo(f);
    }
    if (styled || t.name == "span") {
      if (const auto* c = t.Attr("class")) {
        if (const TextStyle* s = styles_->Find("." + EncodeUtf8(*c))) s->ApplyTo(f);
      }
    }
  }
  struct Open_ {
    std::string name;
    TextFormat format;
  };
  void Break() {
    if (!multiline_) return;
    out_.Append(U"\r", stack_.back().format);
  }

  bool multiline_;
  int version_;
  const StyleSheet* styles_;
  bool paragraphOpen_ = false;  // a <p> opened that no </p> has ended
  std::vector<Open_> stack_;
  FormattedText out_;
};

}  // namespace

FormattedText ParseHtml(std::u32string_view html, const TextFormat& base, bool multiline, int swfVersion,
                        const StyleSheet* styles) {
  Parser p(base, multiline, swfVersion, styles);
  for (std::size_t i = 0; i < html.size();) {
    const char32_t c = html[i];
    if (c == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::u32string_view::npos) break;  // an unfinished tag ends the text
      const std::u32string_view inside = html.substr(i + 1, end - i - 1);
      i = end + 1;
      if (!inside.empty() && inside[0] == '!') continue;  // comments and doctypes
      const Tag t = ParseTag(inside);
      if (t.closing) {
        p.Close(t);
      } else {
        p.Open(t);
        // <tag/> opens and closes at once.
        if (!inside.empty() && inside.back() == '/' && t.name != "br") p.Close(t);
      }
      continue;
    }
    if (i == 0 || html[i - 1] == '>') {
      // Text between tags that is only white space is dropped.
      std::size_t end = i;
      while (end < html.size() && IsSpace(html[end])) ++end;
      if (end == html.size() || html[end] == '<') {
        i = end;
        continue;
      }
    }
    if (c == '&') {
      const std::size_t end = html.find(';', i);
      if (end != std::u32string_view::npos && end - i <= 10) {
        if (auto e = Entity(html.substr(i + 1, end - i - 1))) {
          p.Text(*e);
          i = end + 1;
          continue;
        }
      }
    }
    p.Text(c);
    ++i;
  }
  return p.Take();
}

namespace {

std::u32string FromAscii(std::string_view s) { return {s.begin(), s.end()}; }

std::u32string Escape(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s) {
    switch (c) {
      case '<':
        out += U"&lt;";
        break;
      case '>':
        out += U"&gt;";
        break;
      case '&':
        out += U"&amp;";
        break;
      case '"':
        out += U"&quot;";
        break;
      case '\'':
        out += U"&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string Hex(swf::Rgba c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string UpperAlignName(TextAlign a) {
  std::string name = AlignName(a);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

namespace {

// One open <FONT> of the writer's stack: the font attributes in effect inside it.
struct Level {
  TextFormat format;
  bool fontKnown = false;  // the root level has no font attributes yet
};

bool SameFont(const TextFormat& a, const TextFormat& b) {
  return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
         a.kerning == b.kerning;
}

std::string FontAttrs(const TextFormat& f, const TextFormat& from, bool all) {
  std::string a;
  if (all || f.font != from.font) a += " FACE=\"" + f.font + "\"";
  if (all || f.size != from.size) a += " SIZE=\"" + Num(f.size) + "\"";
  if (all || f.color != from.color) a += " COLOR=\"" + Hex(f.color) + "\"";
  if (all || f.letterSpacing != from.letterSpacing) a += " LETTERSPACING=\"" + Num(f.letterSpacing) + "\"";
  if (all || f.kerning != from.kerning) a += std::string(" KERNING=\"") + (f.kerning ? "1" : "0") + "\"";
  return a;
}

// Writes the runs of one paragraph. A run's font is reached by closing
// <FONT>s back to one with exactly its attributes, or else by opening a
// <FONT> with the attributes that differ from the innermost one; its style
// (<A>, <B>, <I>, <U>) wraps the run's own text.
void WriteRuns(const FormattedText& text, std::size_t start, std::size_t end, const TextFormat& paragraph,
               std::u32string& out) {
  std::vector<Level> stack(1);
  const std::u32string& s = text.Text();
  std::size_t i = start;
  do {
    const TextFormat& f = text.FormatAt(i, paragraph);
    std::size_t j = i;
    while (j < end && text.FormatAt(j, paragraph) == f) ++j;
    std::size_t keep = stack.size();
    for (std::size_t k = stack.size(); k-- > 1;) {
      if (SameFont(stack[k].format, f)) {
        keep = k + 1;
        break;
      }
    }
    while (stack.size() > keep) {
      out += U"</FONT>";
      stack.pop_back();
    }
    if (!stack.back().fontKnown || !SameFont(stack.back().format, f)) {
      out += DecodeMovieString("<FONT" + FontAttrs(f, stack.back().format, !stack.back().fontKnown) + ">", 6);
      stack.push_back({f, true});
    }
    std::u32string inner = Escape(std::u32string_view(s).substr(i, j - i));
    if (f.underline) inner = U"<U>" + inner + U"</U>";
    if (f.italic) inner = U"<I>" + inner + U"</I>";
    if (f.bold) inner = U"<B>" + inner + U"</B>";
    if (!f.url.empty()) {
      inner = FromAscii("<A HREF=\"") + Escape(DecodeMovieString(f.url, 6)) + FromAscii("\" TARGET=\"") +
              Escape(DecodeMovieString(f.target, 6)) + U"\">" + inner + U"</A>";
    }
    out += inner;
    i = j;
  } while (i < end);
  for (std::size_t k = 1; k < stack.size(); ++k) out += U"</FONT>";
}

std::string TabStops(const std::vector<int>& stops) {
  std::string out;
  for (int t : stops) out += (out.empty() ? "" : ",") + std::to_string(t);
  return out;
}

}  // namespace

std::u32string ToHtml(const FormattedText& text, const TextFormat& base) {
  std::u32string out;
  const std::u32string& s = text.Text();
  std::size_t start = 0;
  // Every paragraph ends with its break; text after the last break is one more.
  while (start < s.size()) {
    std::size_t end = s.find('\r', start);
    if (end == std::u32string::npos) end = s.size();
    const TextFormat& pf = text.FormatAt(start, base);
    std::string a;
    if (pf.leftMargin != 0) a += " LEFTMARGIN=\"" + Num(pf.leftMargin) + "\"";
    if (pf.rightMargin != 0) a += " RIGHTMARGIN=\"" + Num(pf.rightMargin) + "\"";
    if (pf.indent != 0) a += " INDENT=\"" + Num(pf.indent) + "\"";
    if (pf.blockIndent != 0) a += " BLOCKINDENT=\"" + Num(pf.blockIndent) + "\"";
    if (pf.leading != 0) a += " LEADING=\"" + Num(pf.leading) + "\"";
    if (!pf.tabStops.empty()) a += " TABSTOPS=\"" + TabStops(pf.tabStops) + "\"";
    if (!a.empty()) out += FromAscii("<TEXTFORMAT" + a + ">");
    out += pf.bullet ? U"<LI>" : FromAscii("<P ALIGN=\"" + UpperAlignName(pf.align) + "\">");
    WriteRuns(text, start, end, pf, out);
    out += pf.bullet ? U"</LI>" : U"</P>";
    if (!a.empty()) out += U"</TEXTFORMAT>";
    start = end + 1;
  }
  return out;
}

}  // namespace engine::text
