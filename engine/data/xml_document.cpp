#include "engine/data/xml_document.h"

#include <algorithm>
#include <cctype>

#include "engine/data/loaded_text.h"

namespace engine::data {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - std::min(at, text.size()) < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Decodes the reference at text[at] (which is '&'); returns the characters it
// used, 0 when it is not one.
std::size_t DecodeEntityAt(std::string_view text, std::size_t at, std::string& out) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (const auto& [name, ch] : kNamed) {
    if (StartsWith(text, at, name)) {
      out += ch;
      return name.size();
    }
  }
  if (!StartsWith(text, at, "&#")) return 0;
  std::size_t i = at + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digitsStart = i;
  std::uint32_t cp = 0;
  for (; i < text.size() && i - digitsStart < 8; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      break;
    }
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  if (i == digitsStart || i >= text.size() || text[i] != ';' || cp == 0 || cp > 0x10FFFF) return 0;
  AppendUtf8(out, cp);
  return i + 1 - at;
}

class Parser {
 public:
  Parser(std::string_view text, const XmlParseOptions& options, XmlDocument& doc)
      : text_(text), options_(options), doc_(doc) {}

  void Run() {
    open_.push_back(0);
    while (pos_ < text_.size() && doc_.status == XmlStatus::Ok) {
      if (text_[pos_] != '<') {
        TextRun();
      } else if (StartsWith(text_, pos_, "<!--")) {
        Comment();
      } else if (StartsWith(text_, pos_, "<![CDATA[")) {
        Cdata();
      } else if (StartsWith(text_, pos_, "<!")) {
        Declaration();
      } else if (StartsWith(text_, pos_, "<?")) {
        ProcessingInstruction();
      } else if (StartsWith(text_, pos_, "</")) {
        EndTag();
      } else {
        StartTag();
      }
    }
    if (doc_.status == XmlStatus::Ok && open_.size() > 1) doc_.status = XmlStatus::StartTagUnclosed;
  }

 private:
  void Fail(XmlStatus status) { doc_.status = status; }

  void Limit(std::string warning) {
    doc_.status = XmlStatus::OutOfMemory;
    doc_.warning = std::move(warning);
  }

  // Adds a node under the innermost open element; false when the node cap is reached.
  bool Add(XmlNode node) {
    if (doc_.nodes.size() >= options_.maxNodes) {
      Limit("XML document has more than " + std::to_string(options_.maxNodes) + " nodes; parsing stopped there");
      return false;
    }
    const auto index = static_cast<std::uint32_t>(doc_.nodes.size());
    node.parent = open_.back();
    doc_.nodes[open_.back()].children.push_back(index);
    doc_.nodes.push_back(std::move(node));
    return true;
  }

  void AddText(std::string value) {
    if (value.empty() || (options_.ignoreWhite && IsXmlWhitespace(value))) return;
    XmlNode node;
    node.type = XmlNodeType::Text;
    node.value = std::move(value);
    Add(std::move(node));
  }

  void TextRun() {
    const std::size_t end = std::min(text_.find('<', pos_), text_.size());
    AddText(DecodeXmlEntities(text_.substr(pos_, end - pos_)));
    pos_ = end;
  }

  void Comment() {
    const std::size_t end = text_.find("-->", pos_ + 4);
    if (end == std::string_view::npos) return Fail(XmlStatus::CommentUnterminated);
    pos_ = end + 3;
  }

  void Cdata() {
    const std::size_t start = pos_ + 9, end = text_.find("]]>", start);
    if (end == std::string_view::npos) return Fail(XmlStatus::CdataUnterminated);
    AddText(std::string(text_.substr(start, end - start)));
    pos_ = end + 3;
  }

  // <!DOCTYPE ...> (an internal subset in brackets may hold '>') is kept;
  // other <!...> declarations are skipped.
  void Declaration() {
    const bool doctype = StartsWithNoCase(text_, pos_, "<!DOCTYPE");
    int brackets = 0;
    std::size_t i = pos_ + 2;
    for (; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '[') ++brackets;
      if (c == ']' && brackets > 0) --brackets;
      if (c == '>' && brackets == 0) break;
    }
    if (i >= text_.size()) return Fail(doctype ? XmlStatus::DoctypeUnterminated : XmlStatus::ElementMalformed);
    if (doctype) {
      doc_.hasDocType = true;
      doc_.docTypeDecl = std::string(text_.substr(pos_, i + 1 - pos_));
    }
    pos_ = i + 1;
  }

  void ProcessingInstruction() {
    const std::size_t end = text_.find("?>", pos_ + 2);
    if (end == std::string_view::npos) return Fail(XmlStatus::DeclarationUnterminated);
    doc_.hasXmlDecl = true;
    doc_.xmlDecl += text_.substr(pos_, end + 2 - pos_);
    pos_ = end + 2;
  }

  void EndTag() {
    const std::size_t end = text_.find('>', pos_ + 2);
    if (end == std::string_view::npos) return Fail(XmlStatus::ElementMalformed);
    std::string_view name = text_.substr(pos_ + 2, end - pos_ - 2);
    while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
    if (open_.size() <= 1 || doc_.nodes[open_.back()].name != name) return Fail(XmlStatus::EndTagUnmatched);
    open_.pop_back();
    pos_ = end + 1;
  }

  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }

  // Reads up to whitespace or one of `stops`.
  std::string_view Name(std::string_view stops) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && stops.find(text_[pos_]) == std::string_view::npos) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  void StartTag() {
    ++pos_;
    XmlNode node;
    node.name = std::string(Name("/>"));
    if (node.name.empty()) return Fail(XmlStatus::ElementMalformed);
    bool empty = false;
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size()) return Fail(XmlStatus::ElementMalformed);
      if (text_[pos_] == '>') {
        ++pos_;
        break;
      }
      if (text_[pos_] == '/') {
        if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '>') return Fail(XmlStatus::ElementMalformed);
        pos_ += 2;
        empty = true;
        break;
      }
      const std::string_view name = Name("=/>");
      SkipSpace();
      if (name.empty() || pos_ >= text_.size() || text_[pos_] != '=') return Fail(XmlStatus::ElementMalformed);
      ++pos_;
      SkipSpace();
      if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) return Fail(XmlStatus::ElementMalformed);
      const std::size_t end = text_.find(text_[pos_], pos_ + 1);
      if (end == std::string_view::npos) return Fail(XmlStatus::AttributeUnterminated);
      std::string value = DecodeXmlEntities(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      auto same = std::find_if(node.attributes.begin(), node.attributes.end(),
                               [&](const XmlAttribute& a) { return a.name == name; });
      if (same != node.attributes.end()) {
        same->value = std::move(value);
      } else {
        node.attributes.push_back({std::string(name), std::move(value)});
      }
    }
    if (open_.size() > options_.maxDepth) {
      return Limit("XML elements nest deeper than " + std::to_string(options_.maxDepth) +
                   " levels; parsing stopped there");
    }
    if (!Add(std::move(node))) return;
    if (!empty) open_.push_back(static_cast<std::uint32_t>(doc_.nodes.size() - 1));
  }

  std::string_view text_;
  const XmlParseOptions& options_;
  XmlDocument& doc_;
  std::size_t pos_ = 0;
  std::vector<std::uint32_t> open_;  // the root, then each element not yet closed
};

}  // namespace

std::string DecodeXmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, amp - i);
    const std::size_t used = DecodeEntityAt(text, amp, out);
    if (used == 0) out += '&';
    i = amp + std::max<std::size_t>(used, 1);
  }
  return out;
}

bool IsXmlWhitespace(std::string_view text) { return std::all_of(text.begin(), text.end(), IsSpace); }

XmlDocument ParseXml(std::string_view utf8, const XmlParseOptions& options) {
  XmlDocument doc;
  doc.nodes.emplace_back();
  if (utf8.size() > options.maxBytes) {
    doc.status = XmlStatus::OutOfMemory;
    doc.warning = "XML text of " + std::to_string(utf8.size()) + " bytes is over the " +
                  std::to_string(options.maxBytes) + "-byte limit; not parsed";
    return doc;
  }
  Parser(utf8, options, doc).Run();
  return doc;
}

}  // namespace engine::data
