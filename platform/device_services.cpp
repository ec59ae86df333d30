// System services: power manager, display settings, wave-output volume,
// starting programs, the message box, the open-file dialog, standard output
// and the control container.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/device.h"
#include "platform/text.h"

// ---- Power manager --------------------------------------------------------------

HANDLE Device::SetPowerRequirement(const WString& device, int state, std::uint32_t deviceFlags) {
  // Counted before the refuse check, so refused requests are included.
  ++powerRequests_;
  if (powerRefuse_) return 0;
  const HANDLE h = nextPowerHandle_++;
  powerHeld_.push_back({h, device, state, deviceFlags});
  return h;
}

bool Device::ReleasePowerRequirement(HANDLE handle) {
  ++powerReleases_;
  // Release attempts are counted for any handle; the result is false if the handle was not held.
  return std::erase_if(powerHeld_, [handle](const PowerRequirement& r) { return r.handle == handle; }) > 0;
}

bool Device::SetSystemPowerState(std::uint32_t stateFlags) {
  // Only the ON bit is counted, and the answer depends on the refuse flag alone.
  if (stateFlags & POWER_STATE_ON) ++powerSystemOn_;
  return !powerRefuse_;
}

// ---- Display settings --------------------------------------------------------------

namespace {
// Copies four bytes in native order, so the offset need not be aligned.
std::uint32_t Read32(const std::array<std::uint8_t, kDevModeSize>& r, std::size_t off) {
  std::uint32_t v;
  std::memcpy(&v, r.data() + off, 4);
  return v;
}
void Write32(std::array<std::uint8_t, kDevModeSize>& r, std::size_t off, std::uint32_t v) {
  std::memcpy(r.data() + off, &v, 4);
}
// DMDO_90 and DMDO_270 mean the screen's width and height are exchanged.
bool IsTurned(std::uint32_t o) { return o == DMDO_90 || o == DMDO_270; }
}  // namespace

// A wrong size field fails at once. CDS_TEST only reports the current orientation back into the
// buffer.
std::int32_t Device::ChangeDisplaySettingsEx(std::array<std::uint8_t, kDevModeSize>& devMode, std::uint32_t flags) {
  std::uint16_t size;
  std::memcpy(&size, devMode.data() + kDevModeSizeOffset, 2);
  if (size != kDevModeSize) return DISP_CHANGE_FAILED;
  const std::uint32_t fields = Read32(devMode, kDevModeFieldsOffset);
  if (flags & CDS_TEST) {
    if (fields & DM_DISPLAYORIENTATION) Write32(devMode, kDevModeDisplayOrientationOffset, orientation_);
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (fields & DM_DISPLAYORIENTATION) {
    const std::uint32_t o = Read32(devMode, kDevModeDisplayOrientationOffset);
    // An unknown orientation fails before anything changes.
    if (o != DMDO_0 && o != DMDO_90 && o != DMDO_180 && o != DMDO_270) return DISP_CHANGE_FAILED;
    SetDisplayOrientation(o);
  }
  return DISP_CHANGE_SUCCESSFUL;
}

void Device::SetDisplayOrientation(std::uint32_t orientation) {
  // Swaps only between upright and turned. 180 to 0 keeps the size, while 0 to 270 turns a 240x320
  // screen into 320x240.
  const bool swap = IsTurned(orientation) != IsTurned(orientation_);
  orientation_ = orientation;
  if (!swap) return;
  std::swap(screen_.width, screen_.height);
  // Top-level windows get WM_SIZE with their unchanged client sizes; their rectangles are not
  // touched.
  for (HWND h : TopLevelWindows()) {
    const Rect r = GetClientRect(h);
    SendMessage(h, WM_SIZE, 0, MakeLong(static_cast<std::uint32_t>(r.Width()), static_cast<std::uint32_t>(r.Height())));
  }
}

// ---- Wave-output volume --------------------------------------------------------------

bool Device::WaveOutGetVolume(std::uint32_t deviceId, std::uint32_t* volume) const {
  // Device 0 and the all-ones id share one stored volume; any other id fails.
  if (deviceId != 0xFFFFFFFFu && deviceId != 0) return false;
  if (volume) *volume = waveVolume_;
  return true;
}

bool Device::WaveOutSetVolume(std::uint32_t deviceId, std::uint32_t volume) {
  if (deviceId != 0xFFFFFFFFu && deviceId != 0) return false;
  waveVolume_ = volume;
  return true;
}

// ---- Programs -----------------------------------------------------------------------

namespace {
// ASCII-only lowercasing for comparing program names.
WString Lower(WString s) {
  for (auto& c : s) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return s;
}
}  // namespace

// Listed system programs match without regard to case and are recorded without a file check.
// Otherwise, "tool.exe" with cwd "\Apps" becomes "\Apps\tool.exe", and with cwd "/srv" it becomes
// "/srv/tool.exe".
bool Device::CreateProcess(const WString& program, const WString& commandLine) {
  for (const WString& known : systemPrograms_) {
    if (Lower(known) == Lower(program)) {
      launched_.push_back({program, commandLine});
      return true;
    }
  }
  // A relative program name is found from the current directory.
  WString path = program;
  if (path.empty()) return false;
  if (path[0] != u'\\' && path[0] != u'/') {
    WString dir = cwd_;
    // A host-path current directory joins with host separators.
    const char16_t sep = (!dir.empty() && dir[0] == u'/') ? u'/' : u'\\';
    if (dir.empty() || (dir.back() != u'\\' && dir.back() != u'/')) dir += sep;
    if (sep == u'/') std::replace(path.begin(), path.end(), u'\\', u'/');
    path = dir + path;
  }
  // The file must exist. A refusing host launcher makes the call fail and leaves launched_
  // unchanged.
  if (!files_.Exists(path)) return false;
  if (hostLauncher && !hostLauncher(files_.HostPath(path), ToUtf8(commandLine))) return false;
  launched_.push_back({program, commandLine});
  return true;
}

// ---- Message box and the open-file dialog ---------------------------------------

int Device::MessageBox(HWND owner, const WString& text, const WString& caption, UINT) {
  // Records the box, shows it as a full-screen window holding the text in its state, and waits in
  // a modal loop. The style argument is ignored, and a loop ended by quit or end of input (-1)
  // answers IDCANCEL.
  messages_.push_back({caption, text});
  CreateStruct cs;
  cs.className = wndclass::MessageBox;
  cs.text = caption;
  cs.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  cs.rect = {0, 0, screen_.width, screen_.height};
  // The owner's top-level window owns the box; without an owner, the current foreground window
  // does.
  cs.parent = owner ? GetTopLevel(owner) : foreground_;
  const HWND box = CreateWindowEx(cs);
  if (Window* w = Find(box)) w->state = text;
  const LRESULT r = RunModal(ModalKind::MessageBox, box);
  DestroyWindow(box);
  return r < 0 ? IDCANCEL : static_cast<int>(r);
}

std::optional<WString> Device::GetOpenFileName(const OpenFileRequest& request) {
  // The request is kept so it can be inspected later.
  lastFileRequest_ = request;
  CreateStruct cs;
  cs.className = wndclass::FileDialog;
  cs.text = request.title;
  cs.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  cs.rect = {0, 0, screen_.width, screen_.height};
  cs.parent = request.owner ? GetTopLevel(request.owner) : foreground_;
  const HWND dlg = CreateWindowEx(cs);
  // Cleared before the loop, so an answer left over from an earlier dialog is never taken.
  fileAnswer_.reset();
  const LRESULT r = RunModal(ModalKind::FileDialog, dlg);
  DestroyWindow(dlg);
  std::optional<WString> answer = std::move(fileAnswer_);
  fileAnswer_.reset();
  // Cancelled, or no answer given: nothing is returned.
  if (r != IDOK || !answer) return std::nullopt;
  // The chosen path and its terminator must fit the caller's buffer.
  if (request.maxFile == 0 || answer->size() + 1 > request.maxFile) return std::nullopt;
  return answer;
}

// Works only when the innermost modal loop is a file dialog. nullopt ends it with IDCANCEL. Ending
// goes through EndModal, so GetMessage sees the ended entry before asking for more input.
bool Device::AnswerFileDialog(std::optional<WString> choice) {
  ModalEntry* top = TopModal();
  if (!top || top->kind != ModalKind::FileDialog) return false;
  const bool ok = choice.has_value();
  fileAnswer_ = std::move(choice);
  EndModal(top->hwnd, ok ? IDOK : IDCANCEL);
  return true;
}

void Device::InstallModule() {
  // Creates the folders and an empty module file only if it is missing. Errors are kept in ec and
  // not reported.
  const std::filesystem::path host = files_.HostPath(modulePath_);
  std::error_code ec;
  std::filesystem::create_directories(host.parent_path(), ec);
  if (!std::filesystem::exists(host, ec)) {
    // Append mode creates the file without truncating it; the handle closes at the end of scope.
    FilePtr f(std::fopen(host.c_str(), "ab"));
  }
}

void Device::WriteStdout(std::string_view text) {
  // Every piece of text accumulates in stdout_; echoStdout only adds the console copy.
  stdout_ += text;
  if (echoStdout) {
    std::cout << text;
    std::cout.flush();
  }
}

// ---- Control container ------------------------------------------------------------------

struct Device::HostedControl final : ControlSite {
  // The site a control sees, giving it the device clock and host paths. It owns the control and
  // lives in controls_ under the window's handle until that window is destroyed.
  explicit HostedControl(Device& d) : device(d) {}
  std::uint64_t NowMs() const override { return device.clock_.NowMs(); }
  std::string HostPath(const WString& path) const override { return device.files_.HostPath(path); }
  Device& device;
  std::unique_ptr<DispatchControl> control;
};

void Device::RegisterControl(const WString& classId, ControlFactory factory) {
  // A second registration for the same class id replaces the first.
  factories_[classId] = std::move(factory);
}

// The factory must exist and return a control, and WS_CHILD is always added. The control is
// registered after CreateWindowEx, so ControlOf answers null during WM_CREATE. If window creation
// fails, the control is discarded.
HWND Device::CreateControl(const WString& classId, const WString& text, std::uint32_t style, const Rect& rect,
                           HWND parent, UINT id) {
  auto it = factories_.find(classId);
  if (it == factories_.end() || !it->second) return 0;
  auto hosted = std::make_shared<HostedControl>(*this);
  hosted->control = it->second(*hosted);
  if (!hosted->control) return 0;
  CreateStruct cs;
  cs.className = wndclass::ControlHost;
  cs.text = text;
  cs.style = style | WS_CHILD;
  cs.rect = rect;
  cs.parent = parent;
  cs.id = id;
  const HWND hwnd = CreateWindowEx(cs);
  if (!hwnd) return 0;
  controls_[hwnd] = std::move(hosted);
  return hwnd;
}

// Answers null for windows that host no control, including destroyed ones.
DispatchControl* Device::ControlOf(HWND hwnd) {
  auto it = controls_.find(hwnd);
  return it == controls_.end() ? nullptr : it->second->control.get();
}
