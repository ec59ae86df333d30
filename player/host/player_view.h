#pragma once
// The player view: hosts the movie control, the seek bar and the volume bar,
// owns the player's state and handles the player's commands.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/controls.h"
#include "player/host/shockwave_flash.h"
#include "player/settings/volume_slider.h"

class CMainFrame;

class CPlayerView : public CWnd {
 public:
  CPlayerView() = default;

  CShockwaveFlash m_flash;
  std::uint8_t m_bDialogOpen = 0;
  std::uint8_t m_bFullScreen = 0;
  std::int32_t m_nScaleMode = 0;
  CSliderCtrl m_seekBar;
  CVolumeSlider m_volumeBar;
  CStatic m_volumeLabel;
  HANDLE m_hBacklightReq = 0;
  std::int32_t m_nReserved1 = 10;
  std::int32_t m_nReserved2 = 560;
  std::int32_t m_bLandscape = 1;
  std::int32_t m_nBacklightMode = 0;
  std::uint8_t m_bReservedFlag = 1;
  std::int32_t m_nStageWidth = 0;
  std::int32_t m_nStageHeight = 0;
  std::int32_t m_nZoom = 100;
  std::int32_t m_nToolbarCheck = 0;
  HWND m_hwndShownToolbar = 0;

  // Loading: every movie reaches the control through here.
  void OpenMovieUrl(WString url);

  // Playback.
  void OnPlayPause();
  void OnPause();
  void OnStop();
  void OnForward();
  void OnBack();
  void OnHScroll(UINT code, UINT pos, HWND scrollBar);

  // Backlight hold.
  void HoldBacklight();
  void ReleaseBacklight();
  void KeepAwakeTick();

  // Poll timer.
  void OnPollTimer(UINT id);

  // Orientation, zoom and scale modes.
  void ApplyMovieTransform();
  void OnScaleMode(UINT command);
  void OnZoom(UINT command);
  void OnRotateLeft();
  void OnRotateRight();

  // Full-screen mode.
  void ToggleFullScreen();
  void OnToggleFullScreen();
  void OnFullScreenHotKey(UINT vk);
  // The control's events (WM_CONTROLEVENT); a movie's fscommand.
  LRESULT OnControlEvent(WPARAM id, LPARAM event);
  void OnFSCommand(const WString& command, const WString& args);
  void RegisterHotKeys();
  void UnregisterHotKeys();

  // Dialog commands.
  void OnFileOpen();
  void OnJumpTo();
  void OnOptions();

  // Settings file.
  void LoadSettings();
  void SaveSettings();

  // Bars.
  void OnToggleSeekBar();
  void OnToggleVolumeBar();

  // Tool bar looks and button checks (sent to the frame's m_wndToolBar).
  void ShowPlayingLook();
  void ShowPausedLook();
  void SetButtonCheck(UINT command, bool checked);

  CMainFrame* Frame() const;

 protected:
  bool PreCreateWindow(CreateStruct& cs) override;
  const MessageMap* GetMessageMap() const override;
  int OnCreate(CreateStruct* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint() {}
  void OnKeyUp(UINT vk, UINT repeat, UINT flags);
  void OnDestroy();

 private:
  int dpi_ = 0;
  bool dpiRead_ = false;
  // The record of a hand-off file that could not be deleted, so it is taken only once.
  std::optional<std::string> stuckHandOff_;
  // Set when a damaged settings file could not be moved aside: it is then never overwritten.
  bool keepSettingsFile_ = false;
};

// (|n| * num + den / 2) / den with the sign of n.
int MulDivRound(int n, int num, int den);
