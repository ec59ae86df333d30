// System services: power manager, display settings, wave-output volume,
// starting programs, opening URLs, the module file and standard output.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/device.h"
#include "platform/text.h"

// ---- Power manager --------------------------------------------------------------

HANDLE Device::SetPowerRequirement(const WString& device, int state, std::uint32_t deviceFlags) {
  // The request is counted even when refused, so a simulation sees every attempt.
  ++powerRequests_;
  if (powerRefuse_) return 0;
  // Handles come from an increasing counter and are not reused.
  const HANDLE h = nextPowerHandle_++;
  powerHeld_.push_back({h, device, state, deviceFlags});
  return h;
}

bool Device::ReleasePowerRequirement(HANDLE handle) {
  // Releases are counted even for unknown handles; the result is false when the handle was not
  // held.
  ++powerReleases_;
  return std::erase_if(powerHeld_, [handle](const PowerRequirement& r) { return r.handle == handle; }) > 0;
}

bool Device::SetSystemPowerState(std::uint32_t stateFlags) {
  // Only the ON bit is counted. Success depends only on the refuse flag.
  if (stateFlags & POWER_STATE_ON) ++powerSystemOn_;
  return !powerRefuse_;
}

// ---- Display settings --------------------------------------------------------------

namespace {
// memcpy reads the bytes in native order and works at any offset, whatever its alignment.
std::uint32_t Read32(const std::array<std::uint8_t, kDevModeSize>& r, std::size_t off) {
  std::uint32_t v;
  std::memcpy(&v, r.data() + off, 4);
  return v;
}
void Write32(std::array<std::uint8_t, kDevModeSize>& r, std::size_t off, std::uint32_t v) {
  std::memcpy(r.data() + off, &v, 4);
}
// The two quarter-turn orientations exchange the screen's width and height.
bool IsTurned(std::uint32_t o) { return o == DMDO_90 || o == DMDO_270; }
}  // namespace

// The buffer's size field must equal kDevModeSize. With CDS_TEST, the current orientation is
// written into the buffer and nothing changes.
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
    // Any value other than the four orientations fails and leaves the display unchanged.
    if (o != DMDO_0 && o != DMDO_90 && o != DMDO_180 && o != DMDO_270) return DISP_CHANGE_FAILED;
    SetDisplayOrientation(o);
  }
  return DISP_CHANGE_SUCCESSFUL;
}

void Device::SetDisplayOrientation(std::uint32_t orientation) {
  // The size swaps only when moving between upright and turned. DMDO_0 to DMDO_180 changes
  // nothing, while DMDO_0 to DMDO_90 turns a 240x320 screen into 320x240.
  const bool swap = IsTurned(orientation) != IsTurned(orientation_);
  orientation_ = orientation;
  if (!swap) return;
  std::swap(screen_.width, screen_.height);
  // Each of this program's top-level windows gets WM_SIZE with its own client size. Window
  // rectangles are not changed here.
  for (HWND h : TopLevelWindows()) {
    const Rect r = GetClientRect(h);
    SendMessage(h, WM_SIZE, 0, MakeLong(static_cast<std::uint32_t>(r.Width()), static_cast<std::uint32_t>(r.Height())));
  }
}

// ---- Wave-output volume --------------------------------------------------------------

bool Device::WaveOutGetVolume(std::uint32_t deviceId, std::uint32_t* volume) const {
  // Only device 0 and the all-ones id are accepted, and both share one volume.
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
// Lowercases only ASCII letters, for the case-insensitive name comparison below.
WString Lower(WString s) {
  for (auto& c : s) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return s;
}
}  // namespace

// System programs match case-insensitively and are recorded and handed to systemLauncher without
// any file check. The relative-path join below gives "/home/dev/bin/a.exe" for cwd "/home/dev" and
// "bin\a.exe", and "\Temp\a.exe" for cwd "\Temp" and "a.exe".
bool Device::CreateProcess(const WString& program, const WString& commandLine) {
  for (const WString& known : systemPrograms_) {
    if (Lower(known) == Lower(program)) {
      launched_.push_back({program, commandLine});
      if (systemLauncher) systemLauncher(program, commandLine);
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
  // The file must exist on the device file system. If the host launcher refuses, the call fails
  // and nothing is recorded.
  if (!files_.Exists(path)) return false;
  if (hostLauncher && !hostLauncher(files_.HostPath(path), ToUtf8(commandLine))) return false;
  launched_.push_back({program, commandLine});
  return true;
}

void Device::InstallModule() {
  // Creates the parent folders and an empty module file only when none is there. Errors are
  // collected in ec and not reported.
  const std::filesystem::path host = files_.HostPath(modulePath_);
  std::error_code ec;
  std::filesystem::create_directories(host.parent_path(), ec);
  if (!std::filesystem::exists(host, ec)) {
    // "ab" creates the file without truncating it; f closes it when it leaves scope.
    FilePtr f(std::fopen(host.c_str(), "ab"));
  }
}

void Device::WriteStdout(std::string_view text) {
  // stdout_ keeps all text whether or not it is echoed.
  stdout_ += text;
  if (echoStdout) {
    std::cout << text;
    std::cout.flush();
  }
}

void Device::OpenUrl(const std::string& url) {
  // The URL is recorded even if the host opener fails; the failure only goes to stderr.
  openedUrls_.push_back(url);
  if (hostUrlOpener && !hostUrlOpener(url)) std::fprintf(stderr, "tavlo: the desktop could not open %s\n", url.c_str());
}
