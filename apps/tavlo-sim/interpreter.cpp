#include "apps/tavlo-sim/interpreter.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "apps/tavlo-sim/values.h"
#include "engine/movie_control.h"
#include "framework/app.h"
#include "installer/installer_app.h"
#include "installer/installer_resources.h"
#include "platform/device/simulation.h"
#include "platform/display/screen_input.h"
#include "platform/paint/snapshot.h"
#include "platform/text.h"
#include "player/res/player_resources.h"
#include "player/res/resource_ids.h"
#include "player/shell/main_frame.h"
#include "player/shell/player_app.h"
#include "render_cairo/cairo_renderer.h"
#include "tests/support/swf_writer.h"

namespace fs = std::filesystem;

namespace {
std::string MakeTempRoot() {
  std::string tmpl = (fs::temp_directory_path() / "tavlo-sim-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::cerr << "tavlo-sim: cannot create a temporary device root\n";
    std::exit(1);
  }
  return tmpl;
}

std::vector<std::uint8_t> ParseHex(const std::string& text, bool& ok) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      ok = false;
      return {};
    }
    digits += c;
  }
  if (digits.size() % 2) {
    ok = false;
    return {};
  }
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  ok = true;
  return bytes;
}
}  // namespace

Interpreter::Interpreter(std::string scriptName, std::string scriptText)
    : name_(std::move(scriptName)), lines_(SplitLines(scriptText)) {
  root_ = MakeTempRoot();
  files_ = std::make_unique<FileSystem>(root_);
  registry_ = std::make_unique<Registry>(root_);
}

Interpreter::~Interpreter() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void Interpreter::Fail(const std::string& message) {
  std::cout.flush();
  std::cerr << name_ << ":" << currentLine_ << ": " << message << std::endl;
  std::error_code ec;
  fs::remove_all(root_, ec);
  std::_Exit(1);
}

void Interpreter::EndOfScript() {
  if (device_) {
    for (const auto& entry : device_->ModalStack()) {
      if (entry->kind == ModalKind::Dialog || entry->kind == ModalKind::MessageBox ||
          entry->kind == ModalKind::FileDialog) {
        currentLine_ = lines_.empty() ? 0 : lines_.back().number;
        const char* what = entry->kind == ModalKind::MessageBox ? "a message box" : "a dialog";
        Fail(std::string(what) +
             " is still up at the end of the script: " + QuoteText(device_->GetWindowText(entry->hwnd)));
      }
    }
  }
  std::cout.flush();
  std::error_code ec;
  fs::remove_all(root_, ec);
  std::_Exit(0);
}

Device& Interpreter::Dev() {
  if (!device_) Fail("the program has not been started");
  return *device_;
}

void Interpreter::RequireRunning() {
  if (phase_ != Phase::Running)
    Fail(phase_ == Phase::Setup ? "the program has not been started" : "the program has ended");
}

int Interpreter::Run() {
  while (cursor_ < lines_.size()) {
    const ScriptLine& line = lines_[cursor_++];
    Execute(line);
  }
  EndOfScript();
}

bool Interpreter::Next(Device& d) {
  if (ctrlHeld_) {
    d.SetKeyDown(VK_CONTROL, false);
    ctrlHeld_ = false;
  }
  while (cursor_ < lines_.size()) {
    const ScriptLine& line = lines_[cursor_++];
    if (Execute(line)) return true;
  }
  EndOfScript();
}

bool Interpreter::Execute(const ScriptLine& line) {
  currentLine_ = line.number;
  LineReader r(line.text);
  if (r.AtEnd()) return false;
  const std::optional<std::string> word = r.Word();
  if (!word) Fail(r.Error());
  if (*word == "print" || *word == "expect") {
    const LineReader atQuery = r;
    const std::optional<std::string> q = r.Word();
    if (!q) Fail("expected a query after '" + *word + "'");
    const std::string value = Query(*q, r);
    if (*word == "print") {
      // The whole query as written (all its words), not only its first word.
      LineReader whole = atQuery;
      std::cout << whole.Rest() << " = " << value << "\n";
    } else {
      const std::string expected = r.Rest();
      if (value != expected) Fail("expected " + *q + " " + expected + ", found " + value);
    }
    return false;
  }
  if (ExecuteSetup(*word, r)) return false;
  return ExecuteRunning(*word, r);
}

// Set-up words; most may also appear while the program runs. Returns true when the word was one.
bool Interpreter::ExecuteSetup(const std::string& word, LineReader& r) {
  auto text = [&]() {
    auto t = r.Text();
    if (!t) Fail(r.Error());
    return *t;
  };
  auto number = [&](const char* what) {
    auto n = r.Number();
    if (!n) Fail(std::string("expected ") + what + (r.Error().empty() ? "" : ": " + r.Error()));
    return *n;
  };
  auto setupOnly = [&]() {
    if (phase_ != Phase::Setup) Fail("'" + word + "' belongs before 'start'");
  };
  auto path = [&]() {
    auto w = r.Word();
    if (!w) Fail("expected a path");
    return FromUtf8(*w);
  };
  if (word == "screen") {
    setupOnly();
    screen_.width = static_cast<int>(number("a width"));
    screen_.height = static_cast<int>(number("a height"));
    while (!r.AtEnd()) {
      const auto option = r.Word();
      if (option == "menubar") {
        screen_.menuBarHeight = static_cast<int>(number("a menu-bar height"));
      } else if (option == "dpi") {
        screen_.dpi = static_cast<int>(number("a dpi"));
      } else {
        Fail("unknown screen option '" + option.value_or("") + "'");
      }
    }
    return true;
  }
  if (word == "module") {
    setupOnly();
    module_ = text();
    return true;
  }
  if (word == "control") {
    setupOnly();
    const auto kind = r.Word();
    if (kind != "scripted" && kind != "engine" && kind != "none") Fail("control must be scripted, engine or none");
    control_ = *kind;
    return true;
  }
  if (word == "sockets") {
    setupOnly();
    if (r.Word() != "fail") Fail("expected 'sockets fail'");
    socketsFail_ = true;
    return true;
  }
  if (word == "foreground") {
    setupOnly();
    if (r.Word() != "other") Fail("expected 'foreground other'");
    foregroundOther_ = true;
    return true;
  }
  if (word == "program") {
    setupOnly();
    const auto which = r.Word();
    if (which != "installer" && which != "player") Fail("expected 'program installer'");
    installer_ = which == "installer";
    return true;
  }
  if (word == "cwd") {
    setupOnly();
    cwd_ = text();
    return true;
  }
  if (word == "file" || word == "filehex") {
    const WString p = path();
    std::string bytes;
    if (word == "file") {
      auto t = r.TextBytes();
      if (!t) Fail(r.Error());
      bytes = *t;
    } else {
      bool ok = false;
      const auto b = ParseHex(r.Rest(), ok);
      if (!ok) Fail("expected hexadecimal bytes");
      bytes.assign(b.begin(), b.end());
    }
    const std::string host = files_->HostPath(p);
    std::error_code ec;
    fs::create_directories(fs::path(host).parent_path(), ec);
    FilePtr f(std::fopen(host.c_str(), "wb"));
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) Fail("cannot write " + host);
    return true;
  }
  if (word == "fifo") {
    const std::string host = files_->HostPath(path());
    std::error_code ec;
    fs::create_directories(fs::path(host).parent_path(), ec);
    if (::mkfifo(host.c_str(), 0644) != 0) Fail("cannot make the FIFO " + host);
    return true;
  }
  if (word == "movie") {
    const WString p = path();
    const int w = static_cast<int>(number("a stage width"));
    const int h = static_cast<int>(number("a stage height"));
    int frames = 1, rate = 12;
    bool stopAtEnd = false;
    std::vector<swftag::Action> firstFrame;  // getURL actions the first frame runs
    SwfCompression compression = SwfCompression::None;
    while (!r.AtEnd()) {
      const auto option = r.Word();
      if (option == "frames") {
        frames = static_cast<int>(number("a frame count"));
      } else if (option == "rate") {
        rate = static_cast<int>(number("a frame rate"));
      } else if (option == "compressed") {
        compression = SwfCompression::Zlib;
      } else if (option == "lzma") {
        compression = SwfCompression::Lzma;
      } else if (option == "stop") {
        stopAtEnd = true;
      } else if (option == "geturl") {
        // getURL(url, target); getURL("FSCommand:cmd", args) is fscommand(cmd, args).
        swftag::Action action{swf::action::GetUrl, {}};
        for (int part = 0; part < 2; ++part) {
          const auto word = r.Word();
          if (!word) Fail(part == 0 ? "expected a URL" : "expected a target");
          action.payload.insert(action.payload.end(), word->begin(), word->end());
          action.payload.push_back(0);
        }
        firstFrame.push_back(std::move(action));
      } else {
        Fail("unknown movie option '" + option.value_or("") + "'");
      }
    }
    try {
      SwfMovie movie = MakeSimpleMovie(w, h, frames, rate, compression);
      // A stop action in the last frame: the movie stops by itself at its end.
      if (stopAtEnd && !movie.tags.empty()) {
        movie.tags.insert(movie.tags.end() - 1, swftag::DoActionTag({{swf::action::Stop, {}}}));
      }
      if (!firstFrame.empty()) movie.tags.insert(movie.tags.begin(), swftag::DoActionTag(firstFrame));
      WriteFileBytes(files_->HostPath(p), WriteSwf(movie));
    } catch (const std::exception& e) {
      Fail(e.what());
    }
    return true;
  }
  if (word == "volume") {
    const auto v = static_cast<std::uint32_t>(number("a volume value"));
    volume_ = v;
    if (device_) device_->SetWaveOutVolume(v);
    return true;
  }
  if (word == "registry") {
    const auto key = r.Word();
    if (!key) Fail("expected a registry key");
    registry_->SetDefaultText(FromUtf8(*key), text());
    return true;
  }
  if (word == "readonly" || word == "readwrite") {
    files_->SetReadOnly(path(), word == "readonly");
    return true;
  }
  if (word == "damage") {
    if (r.Word() != "registry") Fail("expected 'damage registry'");
    platform::Simulation::DamageRegistry(*registry_);
    return true;
  }
  if (word == "power") {
    const auto how = r.Word();
    if (how != "refuse" && how != "accept") Fail("expected 'power refuse' or 'power accept'");
    powerRefuse_ = how == "refuse";
    if (device_) platform::Simulation::SetPowerRefuse(*device_, powerRefuse_);
    return true;
  }
  return false;
}

HWND Interpreter::DialogInFront() {
  for (auto it = Dev().ModalStack().rbegin(); it != Dev().ModalStack().rend(); ++it) {
    if ((*it)->kind == ModalKind::Dialog) return (*it)->hwnd;
    if ((*it)->kind != ModalKind::PopupMenu) return 0;
  }
  return 0;
}

HWND Interpreter::DialogControl(UINT id) {
  const HWND dlg = DialogInFront();
  if (!dlg) Fail("no dialog is in front");
  const HWND item = Dev().GetDlgItem(dlg, id);
  if (!item) Fail("the dialog has no control " + std::to_string(id));
  return item;
}

namespace {
CMainFrame* Frame() { return theApp.MainFrame(); }
}  // namespace

HWND Interpreter::NamedWindow(const std::string& name) {
  CMainFrame* frame = Frame();
  if (!frame || !frame->m_hWnd) Fail("the player has no main window");
  CPlayerView& v = frame->m_wndView;
  if (name == "frame") return frame->m_hWnd;
  if (name == "view") return v.m_hWnd;
  if (name == "control") return v.m_flash.ControlWindow();
  if (name == "seekbar") return v.m_seekBar.m_hWnd;
  if (name == "volumebar") return v.m_volumeBar.m_hWnd;
  if (name == "label") return v.m_volumeLabel.m_hWnd;
  if (name == "toolbar") return frame->m_wndToolBar.m_hWnd;
  if (name == "menubar") return frame->m_wndMenuBar.m_hWnd;
  Fail("no window named '" + name + "'");
}

void Interpreter::Start(const WString& commandLine) {
  screenInput_.reset();
  device_ = std::make_unique<Device>(clock_, *files_, *registry_, screen_);
  Device& d = *device_;
  d.SetModulePath(module_);
  d.InstallModule();
  d.SetCurrentDirectory(cwd_);
  platform::Simulation::SetSocketsFail(d, socketsFail_);
  platform::Simulation::SetPowerRefuse(d, powerRefuse_);
  if (volume_) d.SetWaveOutVolume(*volume_);
  if (control_ == "scripted") d.RegisterControl(kFlashClassId, ScriptedControlFactory(scripted_));
  if (control_ == "engine")
    d.RegisterControl(kFlashClassId, engine::MovieControlFactory(render::CairoRendererFactory()));
  if (foregroundOther_) {
    otherWindow_ = d.CreateOtherProgramWindow();
    d.SetForegroundWindow(otherWindow_);
  }
  d.SetInputSource(this);
  phase_ = Phase::Running;
  if (installer_) {
    AfxWinMain(theInstallerApp, d, InstallerResources(), commandLine);
  } else {
    AfxWinMain(theApp, d, PlayerResources(), commandLine);
  }
  phase_ = Phase::Ended;
}

bool Interpreter::ExecuteRunning(const std::string& word, LineReader& r) {
  auto number = [&](const char* what) {
    auto n = r.Number();
    if (!n) Fail(std::string("expected ") + what + (r.Error().empty() ? "" : ": " + r.Error()));
    return *n;
  };
  auto noMore = [&]() {
    if (!r.AtEnd()) Fail("unexpected text after '" + word + "'");
  };
  if (word == "start") {
    if (phase_ != Phase::Setup) Fail("the program was already started");
    auto t = r.Text();
    if (!t) Fail(r.Error());
    Start(*t);
    return false;
  }
  if (word == "start2") {
    RequireRunning();
    auto t = r.Text();
    if (!t) Fail(r.Error());
    Start2(*t);
    return true;
  }
  RequireRunning();
  Device& d = Dev();
  if (word == "exit") {
    noMore();
    d.PostMessage(NamedWindow("frame"), WM_COMMAND, res::ID_EXIT);
    return true;
  }
  if (word == "advance") {
    const auto ms = number("milliseconds");
    if (ms < 0) Fail("time cannot go back");
    d.AdvanceBy(static_cast<std::uint64_t>(ms));
    return true;
  }
  if (word == "command") {
    const auto id = static_cast<UINT>(number("a command id"));
    ModalEntry* top = d.TopModal();
    if (top && top->kind == ModalKind::PopupMenu) {
      d.ChoosePopupCommand(id);
    } else {
      d.PostMessage(NamedWindow("frame"), WM_COMMAND, id);
    }
    return true;
  }
  if (word == "softkey") {
    if (r.Word() != "menu") Fail("expected 'softkey menu'");
    CMainFrame* frame = Frame();
    if (!frame) Fail("the player has no main window");
    d.PostSoftKeyPress(frame->m_wndView.m_hwndShownToolbar, 1);
    return true;
  }
  if (word == "close") {
    if (!d.ChoosePopupCommand(0)) Fail("no pop-up menu is open");
    return true;
  }
  if (word == "hotkey") {
    const auto vk = static_cast<UINT>(number("a virtual key"));
    bool up = false;
    if (!r.AtEnd()) {
      if (r.Word() != "up") Fail("expected 'up'");
      up = true;
    }
    d.PressHotKey(vk, up);
    return true;
  }
  if (word == "key") {
    // A desktop key pressed and released as the live window delivers it.
    const auto vk = static_cast<UINT>(number("a virtual key"));
    platform::display::ScreenInput input(d);
    input.Key({true, vk});
    input.Key({false, vk});
    return true;
  }
  if (word == "keyup") {
    const auto vk = static_cast<UINT>(number("a virtual key"));
    d.PostMessage(NamedWindow("view"), WM_KEYUP, vk, 0);
    return true;
  }
  if (word == "ctrl") {
    const auto key = r.Word();
    if (!key || key->size() != 1 || !std::isalpha(static_cast<unsigned char>((*key)[0]))) Fail("expected a letter");
    d.SetKeyDown(VK_CONTROL, true);
    const HWND target = d.GetFocus() ? d.GetFocus() : NamedWindow("frame");
    d.PostMessage(target, WM_KEYDOWN, static_cast<WPARAM>(std::toupper(static_cast<unsigned char>((*key)[0]))), 0);
    ctrlHeld_ = true;
    return true;
  }
  if (word == "help") {
    d.PostMessage(NamedWindow("frame"), WM_HELP);
    return true;
  }
  if (word == "orientation") {
    const auto o = number("an orientation");
    if (o != 0 && o != 1 && o != 2 && o != 4) Fail("orientation must be 0, 1, 2 or 4");
    d.SetDisplayOrientation(static_cast<std::uint32_t>(o));
    return true;
  }
  if (word == "syscommand") {
    const auto id = static_cast<UINT>(number("a system command"));
    const HWND dlg = DialogInFront();
    if (!dlg) Fail("no dialog is in front");
    d.PostMessage(dlg, WM_SYSCOMMAND, id);
    return true;
  }
  if (word == "activate") {
    d.SetForegroundWindow(NamedWindow("frame"));
    return true;
  }
  if (word == "deactivate") {
    if (!otherWindow_ || !d.IsWindow(otherWindow_)) otherWindow_ = d.CreateOtherProgramWindow();
    d.SetForegroundWindow(otherWindow_);
    return true;
  }
  if (word == "tap" || word == "taphold") {
    const auto x = number("x");
    const auto y = number("y");
    HWND target = NamedWindow("control");
    if (!target) target = NamedWindow("view");
    platform::Simulation::SetPendingTapAndHold(d, word == "taphold");
    d.PostMessage(target, WM_LBUTTONDOWN, 0, MakeLong(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
    return true;
  }
  if (word == "seek" || word == "volumebar") {
    const auto pos = number("a position");
    if (!d.DragTrackBar(NamedWindow(word == "seek" ? "seekbar" : word), static_cast<int>(pos))) Fail("no " + word);
    return true;
  }
  if (word == "set") {
    if (control_ != "scripted") Fail("'set' needs the scripted control");
    const auto name = r.Word();
    const auto value = number("a value");
    if (name == "Playing") {
      scripted_->properties["Playing"] = value != 0;
    } else if (name == "ReadyState" || name == "TotalFrames" || name == "FrameNum") {
      scripted_->properties[*name] = static_cast<std::int32_t>(value);
    } else {
      Fail("cannot set '" + name.value_or("") + "'");
    }
    return true;
  }
  if (word == "type" || word == "select" || word == "click") {
    const auto id = static_cast<UINT>(number("a control id"));
    const HWND item = DialogControl(id);
    if (word == "type") {
      auto t = r.Text();
      if (!t) Fail(r.Error());
      d.SetWindowText(item, *t);
    } else if (word == "select") {
      const auto index = number("an index");
      if (!d.Combo(item)) Fail("control " + std::to_string(id) + " is not a list");
      d.SendMessage(item, CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::uint32_t>(index)));
    } else if (!d.ClickButton(item)) {
      Fail("control " + std::to_string(id) + " is not a push button");
    }
    return true;
  }
  if (word == "ok" || word == "cancel") {
    const HWND dlg = DialogInFront();
    if (!dlg) Fail("no dialog is in front");
    d.PostMessage(dlg, WM_COMMAND, word == "ok" ? IDOK : IDCANCEL);
    return true;
  }
  if (word == "pick" || word == "pick-cancel") {
    std::optional<WString> choice;
    if (word == "pick") {
      auto t = r.Text();
      if (!t) Fail(r.Error());
      choice = *t;
    }
    if (!d.AnswerFileDialog(choice)) Fail("no open-file dialog is up");
    return true;
  }
  if (word == "snapshot") {
    const auto file = r.Text();
    if (!file || file->empty()) Fail("expected 'snapshot FILE.png'");
    if (!platform::paint::WriteSnapshot(d, ToUtf8(*file))) Fail("cannot write " + ToUtf8(*file));
    return false;
  }
  if (word == "stylus") {
    // A tap (or with `hold MS`, a press held that long) at screen coordinates, through the screen's input.
    const auto x = static_cast<int>(number("x"));
    const auto y = static_cast<int>(number("y"));
    if (!screenInput_) screenInput_ = std::make_unique<platform::display::ScreenInput>(d);
    screenInput_->Stylus({platform::display::StylusEvent::Kind::Down, x, y});
    screenInput_->Stylus({platform::display::StylusEvent::Kind::Up, x, y});
    return true;
  }
  if (word == "key") {
    // A host key through the screen's input: left, right, up, down, enter, escape, f1, f2, f5 ... f8.
    const auto name = r.Word();
    const std::map<std::string, UINT> keys{
        {"left", VK_LEFT},     {"right", VK_RIGHT}, {"up", VK_UP},    {"down", VK_DOWN}, {"enter", VK_RETURN},
        {"escape", VK_ESCAPE}, {"f1", VK_F1},       {"f2", VK_F2},    {"f5", VK_F5},     {"f6", VK_F6},
        {"f7", VK_F7},         {"f8", VK_F8},       {"back", VK_BACK}};
    const auto it = name ? keys.find(*name) : keys.end();
    if (it == keys.end()) Fail("expected a key name");
    if (!screenInput_) screenInput_ = std::make_unique<platform::display::ScreenInput>(d);
    screenInput_->Key({true, it->second});
    screenInput_->Key({false, it->second});
    return true;
  }
  if (word == "text") {
    const auto t = r.Text();
    if (!t) Fail(r.Error());
    if (!screenInput_) screenInput_ = std::make_unique<platform::display::ScreenInput>(d);
    screenInput_->Text({*t});
    return true;
  }
  if (word == "msgbox-ok") {
    ModalEntry* top = d.TopModal();
    if (!top || top->kind != ModalKind::MessageBox) Fail("no message box is up");
    d.EndModal(top->hwnd, IDOK);
    return true;
  }
  Fail("unknown word '" + word + "'");
}
