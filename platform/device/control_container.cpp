// The control container: hosts a control made by class id from a table of factories.
#include "platform/device.h"

struct Device::HostedControl final : ControlSite {
  explicit HostedControl(Device& d) : device(d) {}
  std::uint64_t NowMs() const override { return device.clock_.NowMs(); }
  std::string HostPath(const WString& path) const override { return device.files_.HostPath(path); }
  void OpenUrl(const std::string& url) override { device.OpenUrl(url); }
  void SetFrameInterval(std::uint32_t intervalMs) override {
    interval = intervalMs;
    if (!hwnd) return;  // started once the window exists
    if (intervalMs == 0) {
      device.KillTimer(hwnd, wndclass::kControlFrameTimer);
    } else {
      device.SetTimer(hwnd, wndclass::kControlFrameTimer, intervalMs);
    }
  }
  Device& device;
  std::unique_ptr<DispatchControl> control;
  HWND hwnd = 0;
  std::uint32_t interval = 0;
};

void Device::RegisterControl(const WString& classId, ControlFactory factory) {
  factories_[classId] = std::move(factory);
}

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
  hosted->hwnd = hwnd;
  if (hosted->interval) hosted->SetFrameInterval(hosted->interval);
  controls_[hwnd] = std::move(hosted);
  return hwnd;
}

DispatchControl* Device::ControlOf(HWND hwnd) {
  auto it = controls_.find(hwnd);
  return it == controls_.end() ? nullptr : it->second->control.get();
}
