// The queries of the scenario language: each prints one value.
#include <algorithm>
#include <sstream>

#include "apps/tavlo-sim/interpreter.h"
#include "apps/tavlo-sim/values.h"
#include "platform/device/simulation.h"
#include "platform/text.h"
#include "player/shell/main_frame.h"
#include "player/shell/player_app.h"

namespace {
// The alternatives are tried in this order. A variant that holds any other alternative prints
// Missing().
std::string FormatVariant(const Variant& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return FormatInt(*i);
  if (const auto* b = std::get_if<bool>(&v)) return FormatBool(*b);
  if (const auto* d = std::get_if<double>(&v)) return FormatDouble(*d);
  if (const auto* s = std::get_if<WString>(&v)) return QuoteText(*s);
  return Missing();
}

// The separator goes only between parts, so {"a", "b", "c"} with " | " gives "a | b | c"; an empty
// list gives "".
std::string Join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// Prints the position and then the size (Rect's Width and Height), not the right and bottom edges.
std::string RectText(const Rect& r) {
  return FormatInt(r.left) + " " + FormatInt(r.top) + " " + FormatInt(r.Width()) + " " + FormatInt(r.Height());
}

// Each byte becomes two upper-case hex digits, separated by single spaces: bytes 0x0A 0xFF give
// "0A FF", and an empty file gives "".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Finds the first pop-up below `menu` whose items hold `id`, depth first.
const MenuItem* FindItem(Device& d, HMENU menu, UINT id) {
  // The result is the command item itself, not the pop-up holding it. Separators and pop-up
  // entries never match, and a menu whose items the device cannot list gives nullptr.
  auto* items = d.MenuItems(menu);
  if (!items) return nullptr;
  for (const MenuItem& item : *items) {
    if (!item.separator && !item.popup && item.id == id) return &item;
    if (item.popup) {
      if (const MenuItem* found = FindItem(d, item.popup, id)) return found;
    }
  }
  return nullptr;
}

// The radio-marked position in the pop-up named `title` below `menu`.
std::optional<std::string> RadioMark(Device& d, HMENU menu, const WString& title) {
  // At each level the pop-up's title is compared before the search goes down into it. nullopt
  // means no pop-up with that title exists anywhere below `menu`, while "none" means it exists but
  // has no radio mark.
  auto* items = d.MenuItems(menu);
  if (!items) return std::nullopt;
  for (const MenuItem& item : *items) {
    if (!item.popup) continue;
    if (item.text == title) {
      auto* sub = d.MenuItems(item.popup);
      for (std::size_t i = 0; sub && i < sub->size(); ++i) {
        // The position is 0-based and counts separators too; the first radio-marked item wins.
        if ((*sub)[i].radio) return FormatInt(static_cast<std::int64_t>(i));
      }
      return std::string("none");
    }
    if (auto found = RadioMark(d, item.popup, title)) return found;
  }
  return std::nullopt;
}
}  // namespace

std::string Interpreter::Query(const std::string& q, LineReader& r) {
  // Fail never returns, so `*n` and `*w` below are only reached when a value was read.
  auto number = [&](const char* what) {
    auto n = r.Number();
    if (!n) Fail(std::string("expected ") + what + " after '" + q + "'");
    return *n;
  };
  auto word = [&](const char* what) {
    auto w = r.Word();
    if (!w) Fail(std::string("expected ") + what + " after '" + q + "'");
    return *w;
  };
  // Queries about files and the registry work before and after the program runs.
  if (q == "file" || q == "filehex" || q == "filesize") {
    // The path is read as one word, so a quoted path may hold blanks.
    const WString path = FromUtf8(word("a path"));
    std::string bytes;
    // A file that ReadAll cannot read prints Missing() for all three queries.
    if (!files_->ReadAll(path, bytes)) return Missing();
    if (q == "file") return QuoteText(FromUtf8(bytes));
    if (q == "filehex") return Hex(bytes);
    return FormatInt(static_cast<std::int64_t>(bytes.size()));
  }
  if (q == "writes") return FormatInt(platform::Simulation::WriteOpens(*files_, FromUtf8(word("a path"))));
  if (q == "registry") {
    const auto value = registry_->GetDefaultText(FromUtf8(word("a key")));
    return value ? QuoteText(*value) : Missing();
  }
  if (q == "time") return FormatInt(static_cast<std::int64_t>(clock_.NowMs()));
  // Prints "running" while no exit code of the second start has been recorded.
  if (q == "exitcode2") return exitCode2_ ? FormatInt(*exitCode2_) : std::string("running");
  if (q == "stdout") return QuoteText(FromUtf8(device_ ? device_->StdoutText() : std::string{}));
  // With the scripted control, these answers come from the shared ScriptedState, so they work
  // before the device exists. With any other control, a "control." query falls through to the
  // engine lookup below, which needs a started device.
  if (q.rfind("control.", 0) == 0 && control_ == "scripted") {
    // 8 is the length of "control.".
    const std::string name = q.substr(8);
    ScriptedState& s = *scripted_;
    if (name == "exists") {
      CMainFrame* frame = theApp.MainFrame();
      return FormatBool(frame && frame->m_wndView.m_flash.ControlWindow() != 0);
    }
    if (name == "calls") return FormatInt(s.calls[word("an operation")]);
    if (name == "log") {
      const std::string member = word("a member");
      auto it = s.log.find(member);
      // A member that has no entries prints "none". Otherwise each call's arguments are joined by
      // spaces and the calls by " | ": calls with (1, 2) and (3) give "1 2 | 3".
      if (it == s.log.end() || it->second.empty()) return "none";
      std::vector<std::string> entries;
      for (const auto& args : it->second) {
        std::vector<std::string> parts;
        for (const Variant& v : args) parts.push_back(FormatVariant(v));
        entries.push_back(Join(parts, " "));
      }
      return Join(entries, " | ");
    }
    if (name.rfind("root.", 0) == 0) {
      // atoi reads the digits after "root." (5 characters); text that is not a number reads as 0.
      auto it = s.root.find(std::atoi(name.c_str() + 5));
      return it == s.root.end() ? Missing() : FormatVariant(it->second);
    }
    auto it = s.properties.find(name);
    return it == s.properties.end() ? Missing() : FormatVariant(it->second);
  }
  // Every query from here on needs a started program.
  if (!device_) Fail("the program has not been started");
  Device& d = *device_;
  if (q.rfind("control.", 0) == 0) {
    const std::string name = q.substr(8);
    CMainFrame* frame = theApp.MainFrame();
    const HWND control = frame ? frame->m_wndView.m_flash.ControlWindow() : 0;
    if (name == "exists") return FormatBool(control != 0);
    // Only the eight dispatch ids listed below can be asked; each name is matched against
    // DispatchName and read through a Get invoke.
    DispatchControl* c = d.ControlOf(control);
    if (!c) return Missing();
    for (std::int32_t id : {dispid::ReadyState, dispid::Movie, dispid::FrameNum, dispid::ScaleMode, dispid::TotalFrames,
                            dispid::Playing, dispid::Menu, dispid::Quality2}) {
      if (DispatchName(id) == name) return FormatVariant(c->Invoke(id, InvokeKind::Get, {}));
    }
    // Fail never returns, so this branch needs no return value.
    Fail("the engine cannot answer '" + q + "'");
  }
  if (q == "power.held") {
    const auto& held = d.PowerHeld();
    // With holds, prints the count and then each held device quoted: two holds give `2 "A" "B"`.
    if (held.empty()) return "0";
    std::string out = FormatInt(static_cast<std::int64_t>(held.size()));
    for (const auto& h : held) {
      out += ' ';
      out += QuoteText(h.device);
    }
    return out;
  }
  if (q == "power.requests") return FormatInt(platform::Simulation::PowerRequests(d));
  if (q == "power.releases") return FormatInt(platform::Simulation::PowerReleases(d));
  if (q == "power.systemon") return FormatInt(platform::Simulation::PowerSystemOn(d));
  if (q == "keys.f24") return FormatInt(platform::Simulation::InjectedKeyUps(d, VK_F24));
  if (q == "orientation") return FormatInt(d.DisplayOrientation());
  // The volume is printed as 8 hex digits.
  if (q == "volume") return FormatHex(d.WaveOutVolume(), 8);
  if (q == "hotkeys") {
    std::vector<std::string> ids;
    // The ids appear in the order in which HotKeys iterates.
    for (const auto& [id, key] : d.HotKeys()) ids.push_back(FormatInt(id));
    return Join(ids, " ");
  }
  if (q == "hotkeyinfo") {
    const auto id = static_cast<int>(number("a hot-key id"));
    auto it = d.HotKeys().find(id);
    if (it == d.HotKeys().end()) return Missing();
    CMainFrame* frame = theApp.MainFrame();
    // Prints the owner ("frame" only for the main frame's window), then the modifiers as 4 hex
    // digits and the key as 2.
    const std::string owner = frame && it->second.hwnd == frame->m_hWnd ? "frame" : "other";
    return owner + " " + FormatHex(it->second.modifiers, 4) + " " + FormatHex(it->second.vk, 2);
  }
  if (q == "fullscreen.last") {
    const auto flags = d.LastFullScreenFlags();
    return flags ? FormatHex(*flags, 4) : std::string("none");
  }
  if (q == "opened") {
    // The URLs handed to the desktop, oldest first.
    std::vector<std::string> parts;
    for (const std::string& url : d.OpenedUrls()) parts.push_back(QuoteText(FromUtf8(url)));
    return parts.empty() ? "none" : Join(parts, " | ");
  }
  if (q == "launched") {
    std::vector<std::string> parts;
    for (const auto& l : d.Launched()) parts.push_back(QuoteText(l.program) + " " + QuoteText(l.commandLine));
    return parts.empty() ? "none" : Join(parts, " | ");
  }
  if (q == "messages") {
    std::vector<std::string> parts;
    for (const auto& m : d.Messages()) parts.push_back(QuoteText(m.caption + u": " + m.text));
    return parts.empty() ? "none" : Join(parts, " | ");
  }
  // Counts this run (1 only while Running) plus the second start while it runs, so the result is
  // 0, 1 or 2.
  if (q == "instances") return FormatInt((phase_ == Phase::Running ? 1 : 0) + (secondRunning_ ? 1 : 0));
  if (q == "filedialog") {
    const auto& req = d.LastFileRequest();
    if (!req) return "none";
    WString filter;
    // Each pair gives "first|second", and pairs are joined by "|": {("Text", "*.txt"), ("All",
    // "*.*")} gives "Text|*.txt|All|*.*".
    for (std::size_t i = 0; i < req->filters.size(); ++i) {
      filter += (i ? u"|" : u"") + req->filters[i].first + u"|" + req->filters[i].second;
    }
    return QuoteText(req->title) + " " + QuoteText(filter) + " " + QuoteText(req->defaultExt) + " " +
           FormatInt(static_cast<std::int64_t>(req->maxFile));
  }
  if (q == "dialog") {
    // The modal stack is walked from the top down and pop-up menus are skipped, so a menu opened
    // over a dialog still reports the dialog's title.
    for (auto it = d.ModalStack().rbegin(); it != d.ModalStack().rend(); ++it) {
      if ((*it)->kind == ModalKind::PopupMenu) continue;
      return QuoteText(d.GetWindowText((*it)->hwnd));
    }
    return "none";
  }
  if (q == "dialog.text" || q == "dialog.select" || q == "dialog.rect") {
    const auto id = static_cast<UINT>(number("a control id"));
    // DialogControl fails the script when no dialog is in front, so `item` names a control of that
    // dialog.
    const HWND item = DialogControl(id);
    if (q == "dialog.text") return QuoteText(d.GetWindowText(item));
    if (q == "dialog.rect") {
      const Window* w = d.Find(item);
      return RectText(w->rect);
    }
    // "dialog.select" needs a control that has combo state; otherwise the script fails.
    const ComboState* c = d.Combo(item);
    if (!c) Fail("control " + std::to_string(id) + " is not a list");
    return FormatInt(c->selection);
  }
  if (q == "sysmenu") {
    const HWND dlg = DialogInFront();
    if (!dlg) Fail("no dialog is in front");
    const HMENU menu = d.GetSystemMenu(dlg);
    auto* items = d.MenuItems(menu);
    if (!items) return "none";
    std::vector<std::string> parts;
    // Separators print as "-" and other items print as their quoted text.
    for (const MenuItem& item : *items) parts.push_back(item.separator ? "-" : QuoteText(item.text));
    return Join(parts, " | ");
  }
  if (q == "popup" || q == "mark" || q == "check") {
    ModalEntry* top = d.TopModal();
    // Only the topmost modal entry counts, so a dialog opened above a pop-up menu makes "popup"
    // print "none".
    const bool open = top && top->kind == ModalKind::PopupMenu;
    if (q == "popup") {
      if (!open) return "none";
      auto* items = d.MenuItems(top->menu);
      // A menu with no items prints an empty quoted text as its first item.
      const std::string first = items && !items->empty() ? QuoteText(items->front().text) : "\"\"";
      CMainFrame* frame = theApp.MainFrame();
      std::string owner = "other";
      if (frame && top->hwnd == frame->m_hWnd) owner = "frame";
      if (frame && top->hwnd == frame->m_wndView.m_hWnd) owner = "view";
      return first + " " + owner;
    }
    if (!open) Fail("no pop-up menu is open");
    if (q == "mark") {
      const std::string which = word("scale or zoom");
      if (which != "scale" && which != "zoom") Fail("expected 'scale' or 'zoom'");
      // The pop-up is found by exact title: "Scale Mode" for scale and "Zoom" for zoom.
      const auto mark = RadioMark(d, top->menu, which == "scale" ? u"Scale Mode" : u"Zoom");
      if (!mark) Fail("the open pop-up has no " + which + " menu");
      return *mark;
    }
    const auto id = static_cast<UINT>(number("a command id"));
    const MenuItem* item = FindItem(d, top->menu, id);
    if (!item) Fail("the open pop-up has no item " + std::to_string(id));
    return item->checked ? "checked" : "unchecked";
  }
  // The rest look at the player's windows.
  CMainFrame* frame = theApp.MainFrame();
  // All later queries read the player's frame and view, so they need the main window.
  if (!frame || !frame->m_hWnd) Fail("the player has no main window");
  CPlayerView& v = frame->m_wndView;
  if (q == "button") {
    const auto id = static_cast<UINT>(number("a button id"));
    MenuBarState* bar = d.MenuBar(frame->m_wndToolBar.m_hWnd);
    if (bar) {
      for (const ToolButton& b : bar->buttons) {
        // A button whose command is 0 never matches, so asking for id 0 always fails.
        if (b.command == id && id != 0) {
          return std::string((b.state & TBSTATE_HIDDEN) ? "hidden" : "shown") + " " +
                 ((b.state & TBSTATE_CHECKED) ? "checked" : "unchecked");
        }
      }
    }
    // Reached when the tool bar has no menu-bar state or no button with that command.
    Fail("the tool bar has no button " + std::to_string(id));
  }
  if (q == "rect") {
    const std::string name = word("a window name");
    const HWND h = NamedWindow(name);
    if (!h) return Missing();
    // The frame's rect comes from the device's window rect; other windows use the rect in their
    // window record.
    return RectText(name == "frame" ? d.GetWindowRect(h) : d.Find(h)->rect);
  }
  if (q == "visible") {
    const std::string name = word("a window name");
    // "taskbar" and "sipbutton" are answered from device state, not from a named window.
    if (name == "taskbar") return FormatBool(d.TaskBarVisible());
    if (name == "sipbutton") return FormatBool(d.SipButtonVisible());
    return FormatBool(d.IsWindowVisible(NamedWindow(name)));
  }
  if (q == "seekbar") {
    const TrackBarState* t = d.TrackBar(v.m_seekBar.m_hWnd);
    if (!t) return Missing();
    // Printed as "min..max pos", for example "0..100 25".
    return FormatInt(t->min) + ".." + FormatInt(t->max) + " " + FormatInt(t->pos);
  }
  if (q == "volumebar") {
    const TrackBarState* t = d.TrackBar(v.m_volumeBar.m_hWnd);
    return t ? FormatInt(t->pos) : Missing();
  }
  if (q == "focus") {
    const HWND f = d.GetFocus();
    if (!f) return "other";
    if (f == v.m_seekBar.m_hWnd) return "seekbar";
    if (f == v.m_volumeBar.m_hWnd) return "volumebar";
    if (f == v.m_hWnd) return "view";
    if (f == v.m_flash.ControlWindow()) return "control";
    // "dialog" means the focused window's top-level window is the dialog in front.
    if (DialogInFront() && d.GetTopLevel(f) == DialogInFront()) return "dialog";
    return "other";
  }
  if (q == "override") {
    MenuBarState* bar = d.MenuBar(v.m_hwndShownToolbar);
    MenuBarState* other = d.MenuBar(frame->m_wndToolBar.m_hWnd);
    // The shown tool bar's last override is used when it has one; otherwise the main tool bar's
    // last override is used.
    const auto& last = (bar && bar->lastOverride) ? bar->lastOverride : (other ? other->lastOverride : std::nullopt);
    if (!last) return "none";
    // The first value is printed as 4 hex digits and the second as 8.
    return FormatHex(last->first, 4) + " " + FormatHex(static_cast<std::uint64_t>(last->second), 8);
  }
  if (q == "toolbar.images") {
    MenuBarState* bar = d.MenuBar(frame->m_wndToolBar.m_hWnd);
    if (!bar) return Missing();
    return FormatInt(bar->imageWidth) + "x" + FormatInt(bar->imageHeight);
  }
  if (q.rfind("view.", 0) == 0) {
    const std::string f = q.substr(5);
    // The request handle is printed as "held" or "none" instead of as a number.
    if (f == "m_hBacklightReq") return v.m_hBacklightReq ? "held" : "none";
    // Every field is widened to a 64-bit integer, so flags print as 0 or 1. m_hwndShownToolbar
    // prints 1 only when it is the frame's tool bar.
    const std::pair<const char*, std::int64_t> fields[] = {
        {"m_bDialogOpen", v.m_bDialogOpen},
        {"m_bFullScreen", v.m_bFullScreen},
        {"m_nScaleMode", v.m_nScaleMode},
        {"m_nReserved1", v.m_nReserved1},
        {"m_nReserved2", v.m_nReserved2},
        {"m_bLandscape", v.m_bLandscape},
        {"m_nBacklightMode", v.m_nBacklightMode},
        {"m_bReservedFlag", v.m_bReservedFlag},
        {"m_nStageWidth", v.m_nStageWidth},
        {"m_nStageHeight", v.m_nStageHeight},
        {"m_nZoom", v.m_nZoom},
        {"m_nToolbarCheck", v.m_nToolbarCheck},
        {"m_hwndShownToolbar", v.m_hwndShownToolbar == frame->m_wndToolBar.m_hWnd ? 1 : 0},
    };
    for (const auto& [name, value] : fields) {
      if (f == name) return FormatInt(value);
    }
    Fail("the view has no field '" + f + "'");
  }
  // Any query not matched above ends the script with a failure.
  Fail("unknown query '" + q + "'");
}
