/*
 * Reads a JSON array of input events into entries, one for each object with a string "type". A
 * Wait entry marks a batch boundary, and NextBatch hands out the entries up to the next Wait. Each
 * event type reads its own fields. An event whose fields are missing or malformed still gets an
 * entry but with no event, and so do types not handled here. KeyCodesOf turns a named key, a typed
 * character or a numpad character into a key code and character pair.
 */
#include "apps/swfrun/input_script.h"

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/text.h"

namespace swfrun {
namespace {

using Json = nlohmann::json;
using Kind = engine::InputEvent::Kind;

// The first code point of UTF-8 text (0 for empty).
char32_t FirstCodePoint(const std::string& utf8) {
  // Decoded through UTF-16 so that a surrogate pair can be rejoined, e.g. D83D DE00 → 0x10000 +
  // (0x3D << 10) + 0x200 = 0x1F600.
  const std::u16string wide = FromUtf8(utf8);
  if (wide.empty()) return 0;
  const char16_t c = wide[0];
  if (c >= 0xD800 && c < 0xDC00 && wide.size() > 1) {
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (wide[1] - 0xDC00);
  }
  return c;
}

std::optional<double> Number(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  return j.get<double>();
}

bool ReadPos(const Json& e, engine::InputEvent& out) {
  const auto it = e.find("pos");
  // "pos" must be a two-element array of numbers.
  if (it == e.end() || !it->is_array() || it->size() != 2) return false;
  const auto x = Number((*it)[0]), y = Number((*it)[1]);
  if (!x || !y) return false;
  out.x = *x;
  out.y = *y;
  return true;
}

bool ReadButton(const Json& e, engine::InputEvent& out) {
  const auto it = e.find("btn");
  if (it == e.end() || !it->is_string()) return false;
  const std::string b = *it;
  if (b == "Left") {
    out.button = engine::InputEvent::MouseButton::Left;
  } else if (b == "Middle") {
    out.button = engine::InputEvent::MouseButton::Middle;
  } else if (b == "Right") {
    out.button = engine::InputEvent::MouseButton::Right;
  } else {
    return false;
  }
  // "index" is optional and is read only when it is an integer.
  if (auto idx = e.find("index"); idx != e.end() && idx->is_number_integer()) out.clickIndex = idx->get<int>();
  return true;
}

}  // namespace

std::optional<KeyCodes> KeyCodesOf(const std::string& name, bool numpadChar, const std::string& character) {
  // On the character path the second value is the code point itself; an empty character gives
  // nullopt.
  if (!character.empty() || numpadChar) {
    const char32_t c = FirstCodePoint(character);
    if (c == 0) return std::nullopt;
    const int ascii = static_cast<int>(c);
    if (numpadChar) {
      // Numpad digits map to 96–105, e.g. '7' → 103.
      if (c >= '0' && c <= '9') return KeyCodes{96 + static_cast<int>(c - '0'), ascii};
      static const std::map<char32_t, int> kPad = {{'*', 106}, {'+', 107}, {'-', 109},
                                                   {'.', 110}, {',', 110}, {'/', 111}};
      if (auto it = kPad.find(c); it != kPad.end()) return KeyCodes{it->second, ascii};
      return std::nullopt;
    }
    // ASCII letters use their uppercase code, e.g. 'a' → {65, 97}.
    if (c < 128 && std::isalpha(static_cast<int>(c))) return KeyCodes{std::toupper(static_cast<int>(c)), ascii};
    if (c >= '0' && c <= '9') return KeyCodes{static_cast<int>(c), ascii};
    static const std::string kShiftedDigits = ")!@#$%^&*(";
    if (c < 128) {
      if (auto p = kShiftedDigits.find(static_cast<char>(c)); p != std::string::npos) {
        // A shifted digit gets its digit's key: '@' is at index 2, so it becomes 50.
        return KeyCodes{48 + static_cast<int>(p), ascii};
      }
    }
    // Unshifted and shifted punctuation share a key code, e.g. ';' and ':' both map to 186.
    static const std::map<char32_t, int> kPunct = {
        {';', 186},  {':', 186}, {'=', 187}, {'+', 187}, {',', 188},  {'<', 188}, {'-', 189}, {'_', 189},
        {'.', 190},  {'>', 190}, {'/', 191}, {'?', 191}, {'`', 192},  {'~', 192}, {'[', 219}, {'{', 219},
        {'\\', 220}, {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222}, {' ', 32}};
    if (auto it = kPunct.find(c); it != kPunct.end()) return KeyCodes{it->second, ascii};
    // Any other character uses its code point for both values.
    return KeyCodes{ascii, ascii};
  }
  static const std::map<std::string, KeyCodes> kNamed = {
      {"Space", {32, 32}},
      {"Backspace", {8, 8}},
      {"Tab", {9, 9}},
      {"Enter", {13, 13}},
      {"Escape", {27, 27}},
      {"Delete", {46, 127}},
      {"NumpadDelete", {46, 127}},
      {"LeftShift", {16, 0}},
      {"RightShift", {16, 0}},
      {"LeftControl", {17, 0}},
      {"RightControl", {17, 0}},
      {"LeftAlt", {18, 0}},
      {"Pause", {19, 0}},
      {"CapsLock", {20, 0}},
      {"NumLock", {144, 0}},
      {"ScrollLock", {145, 0}},
      {"PageUp", {33, 0}},
      {"PageDown", {34, 0}},
      {"End", {35, 0}},
      {"Home", {36, 0}},
      {"NumpadPageUp", {33, 0}},
      {"NumpadPageDown", {34, 0}},
      {"NumpadEnd", {35, 0}},
      {"NumpadHome", {36, 0}},
      {"ArrowLeft", {37, 0}},
      {"ArrowUp", {38, 0}},
      {"ArrowRight", {39, 0}},
      {"ArrowDown", {40, 0}},
      {"NumpadLeft", {37, 0}},
      {"NumpadUp", {38, 0}},
      {"NumpadRight", {39, 0}},
      {"NumpadDown", {40, 0}},
      {"Insert", {45, 0}},
      {"NumpadInsert", {45, 0}},
  };
  if (auto it = kNamed.find(name); it != kNamed.end()) return it->second;
  // Only two-character names F1–F9 match here, giving 112–120; longer names give nullopt.
  if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') return KeyCodes{112 + (name[1] - '1'), 0};
  return std::nullopt;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
  // Parsed without exceptions, so a syntax error shows up as a discarded value.
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_array()) {
    error = "the input file is not a JSON array of events";
    return std::nullopt;
  }
  InputScript script;
  for (const Json& e : doc) {
    // Items that are not objects or have no string type are skipped entirely and do not even split
    // batches.
    if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) continue;
    const std::string type = e["type"];
    InputEntry entry;
    engine::InputEvent ev;
    bool deliver = true;
    if (type == "Wait") {
      entry.wait = true;
      deliver = false;
    } else if (type == "MouseMove") {
      ev.kind = Kind::MouseMove;
      deliver = ReadPos(e, ev);
    } else if (type == "MouseDown" || type == "MouseUp") {
      ev.kind = type == "MouseDown" ? Kind::MouseDown : Kind::MouseUp;
      deliver = ReadPos(e, ev) && ReadButton(e, ev);
    } else if (type == "MouseWheel") {
      ev.kind = Kind::MouseWheel;
      if (auto l = e.find("lines"); l != e.end() && l->is_number()) {
        ev.wheelLines = l->get<double>();
      } else if (auto p = e.find("pixels"); p != e.end() && p->is_number()) {
        // For example, 250 pixels become 2.5 lines.
        ev.wheelLines = p->get<double>() / 100.0;  // 100 pixels make a line
      } else {
        deliver = false;
      }
    } else if (type == "KeyDown" || type == "KeyUp") {
      ev.kind = type == "KeyDown" ? Kind::KeyDown : Kind::KeyUp;
      std::optional<KeyCodes> codes;
      // The key comes as a name string, {"Char": text} or {"Numpad": text}; any other form leaves
      // codes empty and drops the event.
      if (auto k = e.find("key"); k != e.end()) {
        if (k->is_string()) {
          codes = KeyCodesOf(k->get<std::string>(), false, "");
        } else if (k->is_object() && k->contains("Char") && (*k)["Char"].is_string()) {
          codes = KeyCodesOf("", false, (*k)["Char"].get<std::string>());
        } else if (k->is_object() && k->contains("Numpad") && (*k)["Numpad"].is_string()) {
          codes = KeyCodesOf("", true, (*k)["Numpad"].get<std::string>());
        }
      }
      deliver = codes.has_value();
      if (codes) {
        ev.keyCode = codes->code;
        ev.ascii = codes->ascii;
      }
    } else if (type == "TextInput") {
      ev.kind = Kind::TextInput;
      const auto c = e.find("codepoint");
      // An empty codepoint string drops the event.
      deliver = c != e.end() && c->is_string() && !c->get<std::string>().empty();
      if (deliver) ev.character = FirstCodePoint(c->get<std::string>());
    } else if (type == "TextControl") {
      ev.kind = Kind::TextControl;
      const auto c = e.find("code");
      deliver = c != e.end() && c->is_string();
      if (deliver) ev.control = c->get<std::string>();
    } else if (type == "FocusLost") {
      ev.kind = Kind::FocusLost;
    } else if (type == "SetClipboardText") {
      deliver = false;
      entry.setsClipboard = true;
      if (auto t = e.find("text"); t != e.end() && t->is_string()) entry.clipboard = t->get<std::string>();
    } else {
      // The entry is still kept below, but with no event and no clipboard it does nothing when
      // delivered.
      deliver = false;  // FocusGained, IME events: nothing the movie sees here
    }
    if (deliver) entry.event = ev;
    // Pushed even when nothing is delivered, so Wait and clipboard entries keep their place in
    // order.
    script.entries_.push_back(std::move(entry));
  }
  return script;
}

std::vector<InputEntry> InputScript::NextBatch() {
  std::vector<InputEntry> batch;
  // next_ persists across calls. A Wait is consumed but left out of the batch, and once the
  // entries run out each call returns an empty batch.
  while (next_ < entries_.size()) {
    InputEntry& e = entries_[next_++];
    if (e.wait) break;
    batch.push_back(std::move(e));
  }
  return batch;
}

}  // namespace swfrun
