// The desktop installer on the live device. With no window system yet it
// prints its dialog, presses the buttons given with --click in order, and
// closes the dialog.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "apps/common/live_device.h"
#include "framework/app.h"
#include "installer/installer_app.h"
#include "installer/installer_resources.h"
#include "platform/device.h"
#include "platform/text.h"

namespace {

constexpr const char kUsage[] =
    "usage: installer [--device-root DIR] [--click ID]... [--help]\n"
    "  --device-root DIR  the device's root folder (default: the current directory)\n"
    "  --click ID         press button ID (1000: Flash Player setup, 1001: Tavlo setup); repeatable, in order\n"
    "  --help             show this text\n"
    "The setup programs are looked up below the current directory.\n";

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
  explicit ScriptedClicks(std::vector<int> clicks) : clicks_(std::move(clicks)) {}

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
      std::printf("click %d: nothing started\n", pending_->id);
    }
    std::fflush(stdout);
    pending_.reset();
  }

  struct Click {
    int id;
    std::size_t launchedBefore;
  };
  std::vector<int> clicks_;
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
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(arg, "--device-root") && i + 1 < argc) {
      options.deviceRoot = argv[++i];
    } else if (!std::strcmp(arg, "--click") && i + 1 < argc) {
      int id = 0;
      if (!ParseInt(argv[++i], id)) {
        std::fprintf(stderr, "installer: --click expects a button id, found '%s'\n", argv[i]);
        return 2;
      }
      options.clicks.push_back(id);
    } else {
      std::fprintf(stderr, "installer: unknown option '%s'\n%s", arg, kUsage);
      return 2;
    }
  }

  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  if (ec) {
    std::fprintf(stderr, "installer: cannot read the current directory: %s\n", ec.message().c_str());
    return 1;
  }
  std::string root = options.deviceRoot.empty() ? cwd : options.deviceRoot;
  root = std::filesystem::absolute(root, ec).lexically_normal().string();
  if (!std::filesystem::is_directory(root, ec)) {
    std::fprintf(stderr, "installer: device root '%s' is not a folder\n", root.c_str());
    return 1;
  }

  LiveDevice live(root);
  Device& device = live.device;
  device.SetCurrentDirectory(DeviceCurrentDirectory(live.files.HostRoot(), cwd));
  ScriptedClicks input(options.clicks);
  device.SetInputSource(&input);

  // The installer always ends its start-up with "do not continue": the
  // dialog closing is the normal end of the program.
  AfxWinMain(theInstallerApp, device, InstallerResources(), u"");
  return 0;
}
