// Playback commands and the seek and volume bars' scroll notifications.
#include "player/host/player_view.h"

// While playing this pauses; otherwise the backlight is held before play starts and the toolbar
// shows Pause instead of Play.
void CPlayerView::OnPlayPause() {
  if (m_flash.GetPlaying()) {
    OnPause();
    return;
  }
  HoldBacklight();
  m_flash.SetPlaying(true);
  ShowPlayingLook();
}

void CPlayerView::OnPause() {
  ReleaseBacklight();
  m_flash.Stop();
  ShowPausedLook();
}

// A pause plus a rewind, so the backlight is given up too.
void CPlayerView::OnStop() {
  OnPause();
  m_flash.Rewind();
}

namespace {
// One fiftieth of the movie, or 5 frames when that is nothing.
std::int32_t StepOf(std::int32_t totalFrames) {
  // 1000 frames give a step of 20; under 50 frames the quotient is 0 and 5 is used.
  const std::int32_t step = totalFrames / 50;
  return step <= 0 ? 5 : step;
}
}  // namespace

void CPlayerView::OnForward() {
  const std::int32_t step = StepOf(m_flash.GetTotalFrames());
  const std::int32_t frame = m_flash.GetFrameNum();
  // The sum is taken unsigned, so a frame number past the int32 range wraps rather than
  // overflowing.
  m_flash.SetFrameNum(static_cast<std::int32_t>(static_cast<std::uint32_t>(frame) + static_cast<std::uint32_t>(step)));
}

void CPlayerView::OnBack() {
  const std::int32_t step = StepOf(m_flash.GetTotalFrames());
  // Taken in 64 bits and clamped at frame 0: from frame 3 with step 20 it lands on 0.
  const std::int64_t target = std::int64_t{m_flash.GetFrameNum()} - step;
  m_flash.SetFrameNum(target < 0 ? 0 : static_cast<std::int32_t>(target));
}

void CPlayerView::OnHScroll(UINT code, UINT pos, HWND scrollBar) {
  const bool wasPlaying = m_flash.GetPlaying();
  // The seek bar jumps to its position and resumes play when it was playing; the volume bar sets
  // the class-wide volume from its low 16 bits.
  if (scrollBar && scrollBar == m_seekBar.m_hWnd) {
    m_flash.SetFrameNum(m_seekBar.GetPos());
    if (wasPlaying) m_flash.Play();
  } else if (scrollBar && scrollBar == m_volumeBar.m_hWnd) {
    CVolumeSlider::SetVolume(static_cast<std::uint16_t>(m_volumeBar.GetPos() & 0xFFFF));
  }
  CWnd::OnHScroll(code, pos, scrollBar);
}
