/*
 * Wraps the movie control. CreateControl asks the device for a control by class id and keeps its
 * window; every typed getter, setter and method then goes through Invoke, which passes a dispatch
 * id, a call kind and the arguments to the control's dispatch object. Reads turn the returned
 * Variant into an int or a bool. The message map sends left-button presses to OnLButtonDown, which
 * pops up the Control menu on a tap-and-hold.
 */
#include "player/host/shockwave_flash.h"

#include <vector>

#include "framework/app.h"
#include "player/res/resource_ids.h"

bool CShockwaveFlash::CreateControl(const WString& text, std::uint32_t style, const Rect& rect, CWnd* parent, UINT id) {
  // A failed creation leaves controlHwnd_ at 0. Every later Invoke then returns an empty Variant,
  // and the menu is not loaded here.
  controlHwnd_ = Dev().CreateControl(kFlashClassId, text, style, rect, parent ? parent->m_hWnd : 0, id);
  if (!controlHwnd_) return false;
  m_menu.LoadMenu(res::IDR_MAINFRAME);
  return true;
}

Variant CShockwaveFlash::Invoke(std::int32_t id, InvokeKind kind, std::initializer_list<Variant> args) {
  // The dispatch object is looked up again on each call, not kept. A window with no control behind
  // it gives the same empty Variant as a window that was never created.
  DispatchControl* control = controlHwnd_ ? Dev().ControlOf(controlHwnd_) : nullptr;
  if (!control) return {};
  // The braced arguments are copied into a vector because the control's Invoke takes a list, not
  // an initializer_list.
  const std::vector<Variant> list(args);
  return control->Invoke(id, kind, list);
}

std::int32_t CShockwaveFlash::GetReadyState() { return VariantToInt(Invoke(dispid::ReadyState, InvokeKind::Get)); }
void CShockwaveFlash::SetMovie(const WString& url) { Invoke(dispid::Movie, InvokeKind::Put, {url}); }
std::int32_t CShockwaveFlash::GetFrameNum() { return VariantToInt(Invoke(dispid::FrameNum, InvokeKind::Get)); }
void CShockwaveFlash::SetFrameNum(std::int32_t frame) { Invoke(dispid::FrameNum, InvokeKind::Put, {frame}); }
void CShockwaveFlash::Play() { Invoke(dispid::Play, InvokeKind::Method); }
void CShockwaveFlash::Stop() { Invoke(dispid::Stop, InvokeKind::Method); }
void CShockwaveFlash::Rewind() { Invoke(dispid::Rewind, InvokeKind::Method); }
std::int32_t CShockwaveFlash::GetScaleMode() { return VariantToInt(Invoke(dispid::ScaleMode, InvokeKind::Get)); }
void CShockwaveFlash::SetScaleMode(std::int32_t mode) { Invoke(dispid::ScaleMode, InvokeKind::Put, {mode}); }
std::int32_t CShockwaveFlash::GetTotalFrames() { return VariantToInt(Invoke(dispid::TotalFrames, InvokeKind::Get)); }
bool CShockwaveFlash::GetPlaying() { return VariantToBool(Invoke(dispid::Playing, InvokeKind::Get)); }
void CShockwaveFlash::SetPlaying(bool playing) { Invoke(dispid::Playing, InvokeKind::Put, {playing}); }
void CShockwaveFlash::SetMenu(bool menu) { Invoke(dispid::Menu, InvokeKind::Put, {menu}); }
void CShockwaveFlash::SetQuality2(const WString& quality) { Invoke(dispid::Quality2, InvokeKind::Put, {quality}); }
void CShockwaveFlash::TSetProperty(const WString& target, std::int32_t property, const WString& value) {
  // The arguments go to the control in this order: target, property number, value.
  Invoke(dispid::TSetProperty, InvokeKind::Method, {target, property, value});
}
void CShockwaveFlash::TSetPropertyNum(const WString& target, std::int32_t property, double value) {
  Invoke(dispid::TSetPropertyNum, InvokeKind::Method, {target, property, value});
}

const MessageMap* CShockwaveFlash::GetMessageMap() const {
  static const MessageMap map{nullptr, {msgmap::OnLButtonDown<&CShockwaveFlash::OnLButtonDown>()}};
  return &map;
}

void CShockwaveFlash::OnLButtonDown(UINT, Point pt) {
  // A tap-and-hold on the movie opens the Control menu with the player view as its owner.
  if (!Dev().SHRecognizeGesture(m_hWnd, pt)) {
    // A press that is not a tap-and-hold goes on to default handling, so the control still gets
    // ordinary clicks.
    Default();
    return;
  }
  // This loads the menu again when CreateControl did not leave one loaded.
  if (!m_menu.m_hMenu) m_menu.LoadMenu(res::IDR_MAINFRAME);
  const Rect r = GetWindowRect();
  // pt is relative to this window, so adding the window's top-left gives screen coordinates. For
  // example, a window at (0,26) and a tap at (40,100) give the menu at (40,126). Submenu 0 is the
  // Control popup, the only top-level entry of IDR_MAINFRAME.
  CMenu::TrackPopupMenu(m_menu.GetSubMenu(0), TPM_LEFTALIGN | TPM_TOPALIGN, r.left + pt.x, r.top + pt.y,
                        GetParentHwnd());
}
