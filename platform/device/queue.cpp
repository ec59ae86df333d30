// The message queue, timers on the injected clock, the pump, modal loops and default handling.
#include <algorithm>

#include "platform/device.h"

// Calls the window's current procedure directly and returns its result, with no queueing. An
// unknown window, or one without a procedure, answers 0 and is not counted in activity_.
LRESULT Device::SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w || !w->proc) return 0;
  ++activity_;
  // The local copy keeps the callable alive for the whole call, even if the handler replaces
  // w->proc or erases the window from windows_.
  const WndProc proc = w->proc;  // the handler may subclass or destroy the window
  return proc(hwnd, msg, wParam, lParam);
}

bool Device::PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A handle of 0 is accepted and queued as a thread message; DispatchMessage later drops it.
  if (hwnd && !IsWindow(hwnd)) return false;
  queue_.push_back({hwnd, msg, wParam, lParam});
  return true;
}

void Device::PostQuitMessage(int exitCode) {
  // The quit is not queued: GetMessage reports it only once every posted message has been handed
  // out.
  quitPending_ = true;
  quitCode_ = exitCode;
}

UINT Device::SetTimer(HWND hwnd, UINT id, UINT periodMs) {
  if (!IsWindow(hwnd)) return 0;
  // A period of 0 becomes 1 ms, so the due time always moves forward after each tick.
  const UINT period = std::max<UINT>(periodMs, 1);
  // Setting the same (window, id) again replaces the timer and restarts its countdown. For
  // example, SetTimer(h, 5, 100) at 1000 and again at 1050 gives a single timer due at 1150.
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // seq breaks ties between timers due at the same time, in the order they were set or last fired.
  timers_.push_back({hwnd, id, period, clock_.NowMs() + period, timerSeq_++});
  return id;
}

bool Device::KillTimer(HWND hwnd, UINT id) {
  return std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

// Returns the earliest due time over all timers, whether or not it has passed, and nullopt when no
// timer exists.
std::optional<std::uint64_t> Device::NextTimerDue() const {
  std::optional<std::uint64_t> due;
  for (const Timer& t : timers_) {
    if (!due || t.due < *due) due = t.due;
  }
  return due;
}

void Device::AdvanceBy(std::uint64_t ms) {
  // Advances add up from the pending target when it is later than now. For example, now 1000,
  // AdvanceBy(50) sets 1050, and a second AdvanceBy(20) before pumping sets 1070.
  const std::uint64_t base = advanceTarget_ ? std::max(*advanceTarget_, clock_.NowMs()) : clock_.NowMs();
  advanceTarget_ = base + ms;
}

bool Device::GetMessage(Msg& msg) {
  for (;;) {
    if (!queue_.empty()) {
      msg = queue_.front();
      queue_.pop_front();
      return true;
    }
    if (quitPending_) {
      quitPending_ = false;
      msg = {0, WM_QUIT, static_cast<WPARAM>(quitCode_), 0};
      return false;
    }
    const std::uint64_t now = clock_.NowMs();
    // Ties are broken by seq, so timers due together fire in turn rather than the same one winning
    // each time.
    auto due = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (due != timers_.end() && due->due <= now) {
      msg = {due->hwnd, WM_TIMER, due->id, 0};
      // The next due time counts from now, not from the missed due time, so a late timer fires
      // once. With period 100, due 1000 and now 1250, one WM_TIMER goes out and the next is due at
      // 1350.
      due->due = now + due->period;
      due->seq = timerSeq_++;
      return true;
    }
    // The clock sleeps only to the sooner of the target and the next timer, then the loop runs
    // again so that timer fires at its own time. Now 1000, target 1070 and a timer due at 1030
    // give a 30 ms sleep.
    if (advanceTarget_ && now < *advanceTarget_) {
      std::uint64_t next = *advanceTarget_;
      if (due != timers_.end()) next = std::min(next, due->due);
      clock_.Sleep(next - now);
      continue;
    }
    advanceTarget_.reset();
    if (!pollers_.empty()) {
      const std::size_t queued = queue_.size();
      // The pollers are copied first, so a poller that adds or removes pollers does not disturb
      // this iteration.
      for (const auto& poll : std::vector<std::function<void()>>(pollers_)) poll();
      // If a poller posted a message or asked to quit, the loop starts over so that this is handed
      // out before input is read.
      if (queue_.size() != queued || quitPending_) continue;
    }
    // A modal loop whose end was decided outside a message handler (an answer
    // from the input) must see it before more input is asked for.
    if (std::any_of(modal_.begin(), modal_.end(), [](const auto& e) { return e->ended; })) {
      // This empty message has hwnd 0, so DispatchMessage ignores it; the caller's RunModal loop
      // then sees its entry ended.
      msg = {};
      return true;
    }
    // Once the input source is exhausted it is never asked again. The empty message returned is
    // not WM_QUIT, so RunModal ends its loop without posting a quit.
    if (inputEnded_ || !input_ || !input_->Next(*this)) {
      inputEnded_ = true;
      msg = {};
      return false;
    }
  }
}

LRESULT Device::DispatchMessage(const Msg& msg) {
  // Thread messages (hwnd 0) go to no procedure and answer 0.
  if (!msg.hwnd) return 0;
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

ModalEntry* Device::TopModal() { return modal_.empty() ? nullptr : modal_.back().get(); }

// Pushes a modal entry and pumps messages until EndModal marks it ended. The local shared_ptr
// keeps the entry alive after it leaves modal_, so its result can still be read.
LRESULT Device::RunModal(ModalKind kind, HWND hwnd, HMENU menu, Point at, UINT flags) {
  auto entry = std::make_shared<ModalEntry>();
  entry->kind = kind;
  entry->hwnd = hwnd;
  entry->menu = menu;
  entry->at = at;
  entry->flags = flags;
  modal_.push_back(entry);
  // A pop-up menu leaves the activation where it is; the other kinds bring their window to the
  // foreground.
  if (kind != ModalKind::PopupMenu) SetForegroundWindow(hwnd);
  while (!entry->ended) {
    Msg msg;
    if (!GetMessage(msg)) {
      // The quit is posted again so that the enclosing loop also ends. The modal result becomes -1
      // both on quit and when input runs out.
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      entry->result = -1;
      break;
    }
    DispatchMessage(msg);
  }
  // The entry is removed by identity, so nested loops may end in any order.
  std::erase(modal_, entry);
  return entry->result;
}

void Device::EndModal(HWND hwnd, LRESULT result) {
  // The search runs from the innermost loop outwards and ends only the first loop that belongs to
  // this window and is not yet ended.
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
    if ((*it)->hwnd == hwnd && !(*it)->ended) {
      (*it)->ended = true;
      (*it)->result = result;
      return;
    }
  }
}

LRESULT Device::DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // For a subclassed built-in control, default handling goes to the class's own procedure instead
  // of BaseDefProc.
  if (const Window* w = Find(hwnd); w && w->classProc) {
    const WndProc proc = w->classProc;
    return proc(hwnd, msg, wParam, lParam);
  }
  return BaseDefProc(hwnd, msg, wParam, lParam);
}

LRESULT Device::BaseDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      // A hosted control's frame timer ticks the control.
      if (wParam == wndclass::kControlFrameTimer) {
        if (DispatchControl* control = ControlOf(hwnd)) control->Tick(clock_.NowMs());
      }
      return 0;
    case WM_ACTIVATE:
      // An activated top-level window gets the keyboard focus unless it already
      // holds it somewhere inside.
      if ((wParam & 0xFFFFu) != WA_INACTIVE && GetTopLevel(focus_) != hwnd) SetFocus(hwnd);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off before the command is compared. Closing is posted, so the
      // window is destroyed when WM_CLOSE is pumped, not during this call.
      if ((wParam & 0xFFF0u) == SC_CLOSE) PostMessage(hwnd, WM_CLOSE);
      return 0;
    case WM_SETTEXT:
      // Here lParam points at a WString, not at a character buffer.
      if (lParam) SetWindowText(hwnd, *reinterpret_cast<const WString*>(lParam));
      return 1;
    case WM_GETTEXT:
      if (lParam) *reinterpret_cast<WString*>(lParam) = GetWindowText(hwnd);
      // Returns the length in characters, without a terminator.
      return static_cast<LRESULT>(GetWindowText(hwnd).size());
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(GetWindowText(hwnd).size());
    default:
      (void)wParam;
      return 0;
  }
}
