// The control container: hosts a control made by class id from a table of
// factories, passes it its window's paint, size, stylus, key and frame-timer
// messages, and gives it the site's services.
#include <algorithm>
#include <deque>

#include "platform/device.h"

// HostedControl is the ControlSite handed to a control's factory. It forwards clock, file-path and
// URL calls to the device. Fired events and frame-interval requests are buffered or stored until
// CreateControl sets hwnd.
struct Device::HostedControl final : ControlSite {
  explicit HostedControl(Device& d) : device(d) {}
  std::uint64_t NowMs() const override { return device.clock_.NowMs(); }
  std::string HostPath(const WString& path) const override { return device.files_.HostPath(path); }
  void OpenUrl(const std::string& url) override { device.OpenUrl(url); }
  // Events are queued, and only the event that makes the queue non-empty posts
  // kControlEventsPending. So a burst of FireEvent calls before the host window handles that
  // message costs one posted message and one delivery pass. Events fired while hwnd is zero are
  // dropped.
  void FireEvent(ControlEvent event) override {
    if (!hwnd) return;
    events.push_back(std::move(event));
    if (events.size() == 1) device.PostMessage(hwnd, wndclass::kControlEventsPending);
  }
  // The interval is stored even with no window, so CreateControl can start the timer once hwnd is
  // set. A value of zero stops the frame timer.
  void SetFrameInterval(std::uint32_t intervalMs) override {
    interval = intervalMs;
    if (!hwnd) return;  // started once the window exists
    if (intervalMs == 0) {
      device.KillTimer(hwnd, wndclass::kControlFrameTimer);
    } else {
      device.SetTimer(hwnd, wndclass::kControlFrameTimer, intervalMs);
    }
  }
  // The rect is in control coordinates and is shifted by the window's top-left. With the window at
  // (10, 20), a rect {0, 0, 5, 5} invalidates {10, 20, 15, 25} on the device.
  void Invalidate(const Rect& rect) override {
    if (!hwnd) return;
    const Rect w = device.GetWindowRect(hwnd);
    device.Invalidate({w.left + rect.left, w.top + rect.top, w.left + rect.right, w.top + rect.bottom});
  }
  Device& device;
  std::unique_ptr<DispatchControl> control;
  // Stays zero until CreateControl's window exists, and every site call that needs a window checks
  // it first.
  HWND hwnd = 0;
  std::uint32_t interval = 0;
  std::deque<ControlEvent> events;  // fired, not yet delivered to the parent
};

// Drains the queue by sending each event synchronously to the parent as WM_CONTROLEVENT. The
// window's id goes in wparam and a pointer to a local copy in lparam, which is valid only during
// that send.
void Device::DeliverControlEvents(HWND hwnd) {
  auto it = controls_.find(hwnd);
  const Window* w = Find(hwnd);
  if (it == controls_.end() || !w) return;
  // The hosted control stays alive while its parent handles an event that destroys it.
  const std::shared_ptr<HostedControl> hosted = it->second;
  const HWND parent = w->parent;
  const UINT id = w->id;
  // The contains check stops delivery once the parent's handler removes this control. An event
  // fired during a send is delivered by this same loop, and the extra pending message it posts
  // later finds an empty queue.
  while (!hosted->events.empty() && controls_.contains(hwnd)) {
    const ControlEvent event = std::move(hosted->events.front());
    hosted->events.pop_front();
    // With no parent, events are still popped and discarded.
    if (parent) SendMessage(parent, WM_CONTROLEVENT, id, reinterpret_cast<LPARAM>(&event));
  }
}

// A host window whose control is no longer in controls_ gets only default handling.
LRESULT Device::ControlHostProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  DispatchControl* c = ControlOf(h);
  if (!c) return BaseDefProc(h, msg, wp, lp);
  // Stylus coordinates are the signed 16-bit halves of lparam, so points left of or above the
  // window come out negative. WM_SIZE reads the same halves unsigned.
  const auto x = static_cast<std::int16_t>(LoWord(static_cast<std::uint64_t>(lp)));
  const auto y = static_cast<std::int16_t>(HiWord(static_cast<std::uint64_t>(lp)));
  switch (msg) {
    case WM_SIZE:
      c->Resize(static_cast<int>(LoWord(static_cast<std::uint64_t>(lp))),
                static_cast<int>(HiWord(static_cast<std::uint64_t>(lp))));
      return 0;
    case WM_LBUTTONDOWN:
      c->Pointer({PointerInput::Kind::Down, x, y});
      return 0;
    case WM_LBUTTONUP:
      c->Pointer({PointerInput::Kind::Up, x, y});
      return 0;
    case WM_MOUSEMOVE:
      c->Pointer({PointerInput::Kind::Move, x, y});
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Key-up and key-down pass the virtual key with no character. WM_CHAR passes the character
      // with key code zero and is always reported as a press.
      c->Key({msg == WM_KEYDOWN, static_cast<std::uint32_t>(wp), 0});
      return 0;
    case WM_CHAR:
      c->Key({true, 0, static_cast<char32_t>(wp)});
      return 0;
    case wndclass::kControlEventsPending:
      DeliverControlEvents(h);
      return 0;
    default:
      return BaseDefProc(h, msg, wp, lp);
  }
}

// Paints the control into a sub-surface that starts at the window's visible top-left. It shares
// the screen's stride, at 4 bytes a pixel.
void Device::PaintControl(HWND hwnd, const PixelSurface& screen, const Rect& clip) {
  DispatchControl* c = ControlOf(hwnd);
  if (!c || !screen.data) return;
  const Rect w = GetWindowRect(hwnd);
  // The part of the window on the screen; the control draws with (0, 0) at the window's corner.
  const int left = std::max(w.left, 0), top = std::max(w.top, 0);
  const int right = std::min(w.right, screen.width), bottom = std::min(w.bottom, screen.height);
  // A window partly off the left or top edge is not painted at all, so the target's origin always
  // equals the window's corner. Only the right and bottom edges are cut by the screen.
  if (right <= left || bottom <= top || w.left < 0 || w.top < 0) return;
  PixelSurface target;
  target.data = screen.data + static_cast<std::ptrdiff_t>(top) * screen.stride + static_cast<std::ptrdiff_t>(left) * 4;
  target.width = right - left;
  target.height = bottom - top;
  target.stride = screen.stride;
  // The clip is intersected with the visible window and moved into window coordinates. For a
  // window at (100, 50) and clip {0, 0, 120, 80}, local is {0, 0, 20, 30}.
  const Rect local{std::max(clip.left, left) - w.left, std::max(clip.top, top) - w.top,
                   std::min(clip.right, right) - w.left, std::min(clip.bottom, bottom) - w.top};
  if (local.Width() <= 0 || local.Height() <= 0) return;
  c->Paint(target, local);
}

// Fills the interleaved buffer by summing each control's output scaled per channel, even samples
// left and odd samples right.
void Device::MixAudio(std::span<std::int16_t> interleaved) {
  std::fill(interleaved.begin(), interleaved.end(), std::int16_t{0});
  if (controls_.empty()) return;
  // One scratch buffer, the size of the output, is reused for every control.
  std::vector<std::int16_t> one(interleaved.size());
  // The wave volume: low word left, high word right, 0xFFFF full.
  const std::int32_t gain[2] = {static_cast<std::int32_t>(waveVolume_ & 0xFFFFu),
                                static_cast<std::int32_t>(waveVolume_ >> 16)};
  for (auto& [hwnd, hosted] : controls_) {
    hosted->control->MixAudio(one);
    for (std::size_t i = 0; i < one.size(); ++i) {
      // With gain 0x8000, a sample of 1000 adds 1000*32768/65535 = 500. The sum is kept in 32 bits
      // and clamped, so overflow saturates instead of wrapping.
      const std::int32_t v = interleaved[i] + one[i] * gain[i % 2] / 0xFFFF;
      interleaved[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
    }
  }
}

// A later registration under the same class id replaces the earlier factory.
void Device::RegisterControl(const WString& classId, ControlFactory factory) {
  factories_[classId] = std::move(factory);
}

// Returns 0 if the class id is unknown, its factory is empty or returns no control, or the window
// can't be created. In each of these cases the site and control are released when hosted goes out
// of scope.
HWND Device::CreateControl(const WString& classId, const WString& text, std::uint32_t style, const Rect& rect,
                           HWND parent, UINT id) {
  auto it = factories_.find(classId);
  if (it == factories_.end() || !it->second) return 0;
  auto hosted = std::make_shared<HostedControl>(*this);
  // The factory runs before hwnd is set, so events it fires are dropped and any frame interval it
  // asks for is only stored.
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
  // The reference is taken before hosted is moved into the map; the map's shared pointer keeps the
  // object alive.
  HostedControl& site = *hosted;
  controls_[hwnd] = std::move(hosted);
  // The control is sized to the create rect, and a stored frame interval is started only now that
  // hwnd is set.
  site.control->Resize(rect.Width(), rect.Height());
  if (site.interval) site.SetFrameInterval(site.interval);
  return hwnd;
}

DispatchControl* Device::ControlOf(HWND hwnd) {
  auto it = controls_.find(hwnd);
  return it == controls_.end() ? nullptr : it->second->control.get();
}
