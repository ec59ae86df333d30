#pragma once
// The window that hosts the movie control and the typed face of its dispatch
// interface. Without a control every operation does nothing and every read yields 0.
#include "framework/controls.h"
#include "platform/control/dispatch.h"

class CShockwaveFlash : public CWnd {
 public:
  // Creates the control by class id in the container; false when it cannot be made.
  bool CreateControl(const WString& text, std::uint32_t style, const Rect& rect, CWnd* parent, UINT id);
  // The created control's window (0 when creation failed); valid before subclassing too.
  HWND ControlWindow() const { return controlHwnd_; }

  std::int32_t GetReadyState();
  void SetMovie(const WString& url);
  std::int32_t GetFrameNum();
  void SetFrameNum(std::int32_t frame);
  void Play();
  void Stop();
  void Rewind();
  std::int32_t GetScaleMode();
  void SetScaleMode(std::int32_t mode);
  std::int32_t GetTotalFrames();
  bool GetPlaying();
  void SetPlaying(bool playing);
  void SetMenu(bool menu);
  void SetQuality2(const WString& quality);
  void TSetProperty(const WString& target, std::int32_t property, const WString& value);
  void TSetPropertyNum(const WString& target, std::int32_t property, double value);

  CMenu m_menu;  // menu resource 128, the Control menu of the tap-and-hold gesture

 protected:
  const MessageMap* GetMessageMap() const override;
  void OnLButtonDown(UINT flags, Point pt);

 private:
  Variant Invoke(std::int32_t id, InvokeKind kind, std::initializer_list<Variant> args = {});
  HWND controlHwnd_ = 0;
};
