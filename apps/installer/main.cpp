// The desktop installer on the live device. With no window system yet it
// prints its dialog, presses the buttons given with --click in order, and
// closes the dialog.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "apps/common/command_line.h"
#include "apps/common/device_root.h"
#include "apps/common/live_device.h"
#include "framework/app.h"
#include "installer/installer_app.h"
#include "installer/installer_dlg.h"
#include "installer/installer_resources.h"
#include "platform/device.h"
#include "platform/text.h"

namespace {

const cli::Program kInstallerProgram = {
    "installer", "1.0", "[options]",
    "The desktop installer. With no window system yet it prints its dialog, presses the buttons given with\n"
    "--click in order, reports what each press started, and closes the dialog.",
    "The setup programs are looked up relative to the current folder:\n"
    "  install_flash_player_activex/install_flash_player_activex.exe (button 1000)\n"
    "  install_tavlo/install_tavlo.exe (button 1001)\n"};

struct Options {
  std::string deviceRoot;
  std::vector<int> clicks;
};

bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 0);
  if (!*text || *end || v < 0 || v > 0xFFFF) return false;
  value = static_cast<int>(v);
  return true;
}

// Input for the installer's dialog: show it, press the requested buttons, then close it.
class ScriptedClicks final : public InputSource {
 public:
  ScriptedClicks(std::vector<int> clicks, std::string cwd) : clicks_(std::move(clicks)), cwd_(std::move(cwd)) {}

  bool Next(Device& d) override {
    ReportLastClick(d);
    const ModalEntry* top = d.TopModal();
    if (!top || top->kind != ModalKind::Dialog || closed_) return false;
    const HWND dlg = top->hwnd;
    if (!shown_) {
      shown_ = true;
      Print(d, dlg);
      return true;
    }
    if (next_ < clicks_.size()) {
      const int id = clicks_[next_++];
      const HWND button = d.GetDlgItem(dlg, static_cast<UINT>(id));
      if (!button || !d.ClickButton(button)) {
        std::printf("click %d: no such button\n", id);
        return true;
      }
      pending_ = Click{id, d.Launched().size()};
      return true;
    }
    closed_ = true;
    d.PostMessage(dlg, WM_CLOSE);
    return true;
  }

 private:
  static void Print(Device& d, HWND dlg) {
    std::printf("%s\n", ToUtf8(d.GetWindowText(dlg)).c_str());
    const Window* w = d.Find(dlg);
    if (!w) return;
    for (const HWND child : w->children) {
      const Window* c = d.Find(child);
      if (c && c->className == wndclass::Button && c->id != 0xFFFF) {
        std::printf("  [%u] %s\n", c->id, ToUtf8(c->text).c_str());
      }
    }
    std::fflush(stdout);
  }

  // The click is queued; what it started shows once the pump has handled it.
  void ReportLastClick(const Device& d) {
    if (!pending_) return;
    if (d.Launched().size() > pending_->launchedBefore) {
      std::printf("click %d: started %s\n", pending_->id, ToUtf8(d.Launched().back().program).c_str());
    } else {
      std::printf("click %d: nothing started%s\n", pending_->id, LookedFor(pending_->id).c_str());
    }
    std::fflush(stdout);
    pending_.reset();
  }

  // ": no program at HOST PATH" for a setup button, where its relative path leads from the current folder.
  std::string LookedFor(int id) const {
    const char16_t* program = id == inst::IDC_INSTALL_FLASH   ? kFlashSetupProgram
                              : id == inst::IDC_INSTALL_TAVLO ? kTavloSetupProgram
                                                              : nullptr;
    if (!program) return {};
    std::string relative = ToUtf8(program);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return ": no program at " + (std::filesystem::path(cwd_) / relative).lexically_normal().string();
  }

  struct Click {
    int id;
    std::size_t launchedBefore;
  };
  std::vector<int> clicks_;
  std::string cwd_;
  std::optional<Click> pending_;
  std::size_t next_ = 0;
  bool shown_ = false;
  bool closed_ = false;
};

// The current directory as the device sees it: a device path when it lies in
// the device root (so the setup programs' relative paths resolve there), else
// the host path itself.
WString DeviceCurrentDirectory(const std::string& root, const std::string& cwd) {
  const std::filesystem::path rel = std::filesystem::path(cwd).lexically_relative(root);
  if (!rel.empty() && *rel.begin() != "..") {
    std::string device = "\\";
    for (const auto& part : rel) {
      if (part == ".") continue;
      if (device.size() > 1) device += '\\';
      device += part.string();
    }
    return FromUtf8(device);
  }
  return FromUtf8(cwd);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  Options options;
  options.deviceRoot = DefaultDeviceRoot();
  const std::vector<cli::Option> table = {
      {"device-root", "DIR",
       "the device's root folder (default: the same as tavlo's,\n$TAVLO_DEVICE_ROOT, else $XDG_DATA_HOME/tavlo or "
       "~/.local/share/tavlo)",
       [&options](const std::string& v) -> std::string {
         if (v.empty()) return "needs a folder";
         options.deviceRoot = v;
         return {};
       }},
      {"click", "ID", "press button ID (1000: Flash Player setup, 1001: Tavlo setup);\nrepeatable, in order",
       [&options](const std::string& v) -> std::string {
         int id = 0;
         if (!ParseInt(v.c_str(), id)) return "is not a button id";
         options.clicks.push_back(id);
         return {};
       }},
  };
  const cli::Result parsed = cli::Parse(kInstallerProgram, table, argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  if (!parsed.operands.empty()) {
    std::fprintf(stderr, "installer: unexpected argument '%s' (try 'installer --help')\n", parsed.operands[0].c_str());
    return cli::kUsageError;
  }

  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  if (ec) {
    std::fprintf(stderr, "installer: cannot read the current directory: %s\n", ec.message().c_str());
    return 1;
  }
  std::string root = std::filesystem::absolute(options.deviceRoot, ec).lexically_normal().string();
  std::filesystem::create_directories(root, ec);
  if (!std::filesystem::is_directory(root, ec)) {
    std::fprintf(stderr, "installer: device root '%s' is not a folder\n", root.c_str());
    return 1;
  }

  LiveDevice live(root);
  Device& device = live.device;
  device.SetCurrentDirectory(DeviceCurrentDirectory(live.files.HostRoot(), cwd));
  ScriptedClicks input(options.clicks, cwd);
  device.SetInputSource(&input);

  // The installer always ends its start-up with "do not continue": the
  // dialog closing is the normal end of the program.
  AfxWinMain(theInstallerApp, device, InstallerResources(), u"");
  return 0;
}
