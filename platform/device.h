#pragma once
// The device that stands in for the handheld platform: one core holding the
// window tree, focus and activation, the message queue and timers, menus, the
// common controls' state, the shell's services and the system services. Time
// and input are injected (see Clock and InputSource), so the same core runs
// headless in tests and tavlo-sim and live in `tavlo`.
//
// The types it works with live in platform/device/ by concern; what only a
// simulation may reach (records of requests, injected faults) is behind
// platform::Simulation (platform/device/simulation.h).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/control/dispatch.h"
#include "platform/device/controls.h"
#include "platform/device/input_source.h"
#include "platform/device/menus.h"
#include "platform/device/modal.h"
#include "platform/device/services.h"
#include "platform/device/window.h"
#include "platform/files/file_system.h"
#include "platform/messages.h"
#include "platform/types.h"

class Registry;
namespace platform {
class Simulation;
}

class Device {
 public:
  Device(Clock& clock, FileSystem& files, Registry& registry, ScreenConfig screen = {});
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  Clock& GetClock() { return clock_; }
  FileSystem& Files() { return files_; }
  Registry& GetRegistry() { return registry_; }
  void SetInputSource(InputSource* input) { input_ = input; }

  // ---- Windows -------------------------------------------------------------
  // Creates a window and sends it WM_CREATE; a result of -1 destroys it again
  // and the call returns 0. Built-in classes (see controls) need no proc.
  HWND CreateWindowEx(const CreateStruct& cs, WndProc proc = {});
  // Sends WM_DESTROY to the window, then to its children, and forgets them.
  bool DestroyWindow(HWND hwnd);
  bool IsWindow(HWND hwnd) const;
  Window* Find(HWND hwnd);
  const Window* Find(HWND hwnd) const;
  HWND GetParent(HWND hwnd) const;
  HWND GetTopLevel(HWND hwnd) const;
  HWND GetDlgItem(HWND parent, UINT id) const;
  // Screen rectangle of a window; client rectangle (0, 0, width, height).
  Rect GetWindowRect(HWND hwnd) const;
  Rect GetClientRect(HWND hwnd) const;
  // Moves a window (x, y relative to its parent's client area); sends WM_SIZE when the size changes.
  bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);
  bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  bool ShowWindow(HWND hwnd, int cmd);
  bool IsWindowVisible(HWND hwnd) const;  // the window and all its ancestors visible
  bool EnableWindow(HWND hwnd, bool enable);
  bool IsWindowEnabled(HWND hwnd) const;
  HWND SetFocus(HWND hwnd);
  HWND GetFocus() const { return focus_; }
  bool SetForegroundWindow(HWND hwnd);
  HWND GetForegroundWindow() const { return foreground_; }
  // A top-level window that belongs to another program (for "another program is in front").
  HWND CreateOtherProgramWindow();
  WndProc SetWindowProc(HWND hwnd, WndProc proc);  // returns the previous proc (subclassing)
  bool SetWindowText(HWND hwnd, const WString& text);
  WString GetWindowText(HWND hwnd) const;
  // Top-level windows of this program, in creation order.
  std::vector<HWND> TopLevelWindows() const;

  // ---- Messages, timers, pumps ----------------------------------------------
  LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  void PostQuitMessage(int exitCode);
  // Next message: queued messages first, then due timers, then the clock moves
  // toward a pending advance, then the input source is asked. False on the
  // quit message (exit code in quitCode()) or when input has ended.
  bool GetMessage(Msg& msg);
  LRESULT DispatchMessage(const Msg& msg);
  int QuitCode() const { return quitCode_; }
  bool InputEnded() const { return inputEnded_; }
  bool QuitPending() const { return quitPending_; }
  // Timers fire from the clock: a period-ms timer fires once per period.
  UINT SetTimer(HWND hwnd, UINT id, UINT periodMs);
  bool KillTimer(HWND hwnd, UINT id);
  // Lets the clock run forward by ms; the pump fires due timers in order on the way.
  void AdvanceBy(std::uint64_t ms);
  std::optional<std::uint64_t> NextTimerDue() const;
  void Sleep(std::uint64_t ms) { clock_.Sleep(ms); }
  // Runs the idle pollers once (a driver waiting on something outside the pump).
  void RunIdlePollers() {
    for (const auto& poll : std::vector<std::function<void()>>(pollers_)) poll();
  }
  // Work the pump does each time its queue runs dry, before it asks for input
  // (for example, taking activation requests from a second start).
  void AddIdlePoller(std::function<void()> poller) { pollers_.push_back(std::move(poller)); }

  // Modal loops: the device keeps the stack of what is shown modally. RunModal
  // pumps until EndModal is called for that entry (or the quit message / end of
  // input arrives, giving -1) and returns the result.
  LRESULT RunModal(ModalKind kind, HWND hwnd, HMENU menu = 0, Point at = {}, UINT flags = 0);
  void EndModal(HWND hwnd, LRESULT result);
  const std::vector<std::shared_ptr<ModalEntry>>& ModalStack() const { return modal_; }
  ModalEntry* TopModal();

  // ---- Menus ----------------------------------------------------------------
  HMENU CreateMenu();
  bool DestroyMenu(HMENU menu);  // and its pop-ups
  bool AppendMenu(HMENU menu, const MenuItem& item);
  std::vector<MenuItem>* MenuItems(HMENU menu);
  const std::vector<MenuItem>* MenuItems(HMENU menu) const;
  HMENU GetSubMenu(HMENU menu, int pos);
  // By command (searching pop-ups too) or by position; returns the previous state or -1.
  int CheckMenuItem(HMENU menu, UINT idOrPos, UINT flags);
  bool CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
  // Opens a pop-up at (x, y) with `owner` receiving WM_INITMENUPOPUP and the chosen
  // command (WM_COMMAND); runs until a choice or a close. Returns the command or 0.
  UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner);
  // Answers the pop-up menu in front: choose command id (0 closes it without a choice).
  bool ChoosePopupCommand(UINT command);
  HMENU GetSystemMenu(HWND hwnd);

  // ---- Common controls (state for messages, painters and tavlo-sim) ----------
  // Each is null when the window is not of that class.
  MenuBarState* MenuBar(HWND hwnd);
  TrackBarState* TrackBar(HWND hwnd);
  ComboState* Combo(HWND hwnd);
  EditState* Edit(HWND hwnd);
  ButtonState* Button(HWND hwnd);
  FileDialogState* FileDialog(HWND hwnd);
  const MenuBarState* MenuBar(HWND hwnd) const;
  const TrackBarState* TrackBar(HWND hwnd) const;
  const ComboState* Combo(HWND hwnd) const;
  const EditState* Edit(HWND hwnd) const;
  const ButtonState* Button(HWND hwnd) const;
  const FileDialogState* FileDialog(HWND hwnd) const;
  // Creates the shell's menu bar window for `owner` (a child of it, hidden unless WS_VISIBLE).
  HWND CreateMenuBar(HWND owner, std::uint32_t style, UINT id);
  // Presses a soft key (0 left, 1 right): a command key sends WM_COMMAND to the
  // owner; a drop-down key opens its pop-up with the owner.
  bool PressSoftKey(HWND menuBar, int index);
  // The same press as input: queued, so the pump opens the pop-up.
  bool PostSoftKeyPress(HWND menuBar, int index);
  // Clicks a tool button: WM_COMMAND to the owner.
  bool ClickToolButton(HWND menuBar, UINT command);
  // Moves a track bar's thumb as a user drag does: sets the position and sends
  // WM_HSCROLL (SB_THUMBTRACK) to its parent.
  bool DragTrackBar(HWND trackBar, int pos);
  // Clicks a push button: WM_COMMAND (BN_CLICKED) to its parent.
  bool ClickButton(HWND button);

  // ---- System metrics, keys, hot keys ----------------------------------------
  int GetSystemMetrics(int index) const;
  int LogPixelsY() const { return screen_.dpi; }
  const ScreenConfig& Screen() const { return screen_; }
  void SetScreen(const ScreenConfig& screen) { screen_ = screen; }
  bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
  bool UnregisterHotKey(HWND hwnd, int id);
  const std::map<int, HotKey>& HotKeys() const { return hotKeys_; }
  // A hardware key press or release: posts WM_HOTKEY when the key is registered
  // (a release only with MOD_KEYUP). False when no hot key takes it.
  bool PressHotKey(UINT vk, bool release);
  bool IsKeyDown(UINT vk) const;
  void SetKeyDown(UINT vk, bool down);
  // Injected key events (keybd_event).
  void KeyEvent(UINT vk, UINT scan, std::uint32_t flags);

  // ---- Shell ----------------------------------------------------------------
  bool SHFullScreen(HWND hwnd, std::uint32_t flags);
  std::optional<std::uint32_t> LastFullScreenFlags() const { return lastFullScreen_; }
  bool TaskBarVisible() const { return taskBarVisible_; }
  bool SipButtonVisible() const { return sipButtonVisible_; }
  bool SetAppKeyWindow(UINT vk, HWND hwnd);
  HWND AppKeyWindow(UINT vk) const;
  bool SHRecognizeGesture(HWND hwnd, Point pt);

  // ---- Message box and the open-file dialog (modal) ---------------------------
  int MessageBox(HWND owner, const WString& text, const WString& caption, UINT type);
  struct ShownMessage {
    WString caption, text;
  };
  const std::vector<ShownMessage>& Messages() const { return messages_; }
  // Returns the chosen path, or nullopt when the user cancels.
  std::optional<WString> GetOpenFileName(const OpenFileRequest& request);
  const std::optional<OpenFileRequest>& LastFileRequest() const { return lastFileRequest_; }
  // Answers the open-file dialog in front; false when none is up.
  bool AnswerFileDialog(std::optional<WString> choice);
  // Picks entry `index` of the open-file dialog in front: a folder is opened, a file answers the dialog.
  bool PickFileDialogEntry(int index);

  // ---- Services -----------------------------------------------------------------
  HANDLE SetPowerRequirement(const WString& device, int state, std::uint32_t deviceFlags);
  bool ReleasePowerRequirement(HANDLE handle);
  bool SetSystemPowerState(std::uint32_t stateFlags);
  const std::vector<PowerRequirement>& PowerHeld() const { return powerHeld_; }

  // Display settings on a 192-byte device-mode record (test flag: query only).
  std::int32_t ChangeDisplaySettingsEx(std::array<std::uint8_t, kDevModeSize>& devMode, std::uint32_t flags);
  std::uint32_t DisplayOrientation() const { return orientation_; }
  // Turns the display as if another program asked (swaps the screen across portrait/landscape).
  void SetDisplayOrientation(std::uint32_t orientation);

  std::uint32_t WaveOutVolume() const { return waveVolume_; }
  void SetWaveOutVolume(std::uint32_t v) { waveVolume_ = v; }
  bool WaveOutGetVolume(std::uint32_t deviceId, std::uint32_t* volume) const;
  bool WaveOutSetVolume(std::uint32_t deviceId, std::uint32_t volume);

  // Starting programs: system programs the device knows always start; others
  // are looked up as device files relative to the current directory.
  bool CreateProcess(const WString& program, const WString& commandLine);
  const std::vector<LaunchedProgram>& Launched() const { return launched_; }
  void AddSystemProgram(const WString& name) { systemPrograms_.push_back(name); }
  // Starts a system program for real (the live device: the help viewer); null in simulation.
  std::function<void(const WString& program, const WString& commandLine)> systemLauncher;
  // A launcher for real host processes (the live device); null in simulation.
  std::function<bool(const std::string& hostProgram, const std::string& argument)> hostLauncher;
  // A hosted control asks the desktop to open a URL: noted, then handed to
  // hostUrlOpener (the live device's xdg-open; null in simulation).
  void OpenUrl(const std::string& url);
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
  std::function<bool(const std::string& url)> hostUrlOpener;
  // Whether the user asked the program to end (Ctrl+C or SIGTERM on the live
  // device); long waits before the message loop runs check it. Null: never.
  std::function<bool()> stopRequested;
  bool StopRequested() const { return stopRequested && stopRequested(); }
  WString CurrentDirectory() const { return cwd_; }
  void SetCurrentDirectory(const WString& dir) { cwd_ = dir; }

  bool SocketsStartup() const { return !socketsFail_; }

  WString ModulePath() const { return modulePath_; }
  // Installs the program: its module file (empty) in its folder on the device.
  void InstallModule();
  void SetModulePath(const WString& path) { modulePath_ = path; }

  // Standard output of the program (captured; the live device also echoes it).
  void WriteStdout(std::string_view text);
  const std::string& StdoutText() const { return stdout_; }
  bool echoStdout = false;

  // The control container: creates a control by class id from a table of factories.
  void RegisterControl(const WString& classId, ControlFactory factory);
  // Creates a control host window; 0 when no factory is registered or it fails.
  HWND CreateControl(const WString& classId, const WString& text, std::uint32_t style, const Rect& rect, HWND parent,
                     UINT id);
  DispatchControl* ControlOf(HWND hwnd);
  // Lets the control of window `hwnd` draw itself into `screen` (the device
  // screen's pixels) inside `clip` (screen coordinates).
  void PaintControl(HWND hwnd, const PixelSurface& screen, const Rect& clip);
  // The sound of every hosted control, scaled by the wave volume (44.1 kHz stereo).
  void MixAudio(std::span<std::int16_t> interleaved);

  // ---- Screen (for the painter and the display) ------------------------------
  // Marks part of the screen for repainting; the display takes the marks.
  void Invalidate(const Rect& rect) { invalid_.push_back(rect); }
  std::vector<Rect> TakeInvalid() { return std::exchange(invalid_, {}); }
  // Counts messages handled; a display repaints when it moved.
  std::uint64_t Activity() const { return activity_; }
  // Recognizes a tap-and-hold on the live screen (the stylus held still for 500 ms).
  std::function<bool(HWND, Point)> gestureRecognizer;

  // The default handling of a message: the built-in class's procedure for a
  // common control, else the basic handling (texts, close).
  LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  friend class platform::Simulation;
  struct Timer {
    HWND hwnd;
    UINT id;
    UINT period;
    std::uint64_t due;
    std::uint64_t seq;
  };
  WndProc BuiltinProc(const std::string& className);
  LRESULT BaseDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT ControlHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Sends the events a hosted control fired to its parent, in order.
  void DeliverControlEvents(HWND hwnd);
  void ListFileDialogFolder(HWND dialog, const WString& folder);
  void SendSizeToTopLevels();

  Clock& clock_;
  FileSystem& files_;
  Registry& registry_;
  ScreenConfig screen_;
  InputSource* input_ = nullptr;

  HWND nextHwnd_ = 0x100;
  std::map<HWND, Window> windows_;
  std::vector<HWND> topLevel_;
  HWND focus_ = 0;
  HWND foreground_ = 0;

  std::deque<Msg> queue_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  bool inputEnded_ = false;
  std::vector<Timer> timers_;
  std::uint64_t timerSeq_ = 0;
  std::optional<std::uint64_t> advanceTarget_;
  std::vector<std::shared_ptr<ModalEntry>> modal_;
  std::vector<std::function<void()>> pollers_;

  HMENU nextMenu_ = 0x10;
  std::map<HMENU, std::vector<MenuItem>> menus_;

  std::map<int, HotKey> hotKeys_;
  std::map<UINT, bool> keysDown_;
  std::map<UINT, int> keyUps_;
  std::optional<std::uint32_t> lastFullScreen_;
  bool taskBarVisible_ = true;
  bool sipButtonVisible_ = true;
  std::map<UINT, HWND> appKeys_;
  bool pendingTapAndHold_ = false;

  std::vector<ShownMessage> messages_;
  std::optional<OpenFileRequest> lastFileRequest_;
  std::optional<WString> fileAnswer_;

  bool powerRefuse_ = false;
  HANDLE nextPowerHandle_ = 0x1000;
  std::vector<PowerRequirement> powerHeld_;
  int powerRequests_ = 0, powerReleases_ = 0, powerSystemOn_ = 0;
  std::uint32_t orientation_ = DMDO_0;
  std::uint32_t waveVolume_ = 0xFFFFFFFFu;
  std::vector<LaunchedProgram> launched_;
  std::vector<WString> systemPrograms_;
  WString cwd_ = u"\\";
  bool socketsFail_ = false;
  WString modulePath_ = u"\\Program Files\\Tavlo\\tavlo.exe";
  std::string stdout_;

  std::vector<Rect> invalid_;
  std::uint64_t activity_ = 0;

  std::map<WString, ControlFactory> factories_;
  struct HostedControl;
  std::map<HWND, std::shared_ptr<HostedControl>> controls_;
  std::vector<std::string> openedUrls_;
};
