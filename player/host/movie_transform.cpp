// Orientation, zoom and scale modes: how the movie sits on the screen.
#include "player/host/movie_transform.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "framework/app.h"
#include "player/host/player_view.h"
#include "player/res/resource_ids.h"

namespace {
constexpr char16_t kRoot[] = u"_root";
constexpr float kOneHundredth = 0.01f;  // the single-precision value nearest 0.01 (0x3C23D70A)

using DevMode = std::array<std::uint8_t, kDevModeSize>;

// A zeroed display-mode record of kDevModeSize bytes with only its size and field mask written at
// their offsets; callers fill the fields they name.
DevMode EmptyDevMode(std::uint32_t fields) {
  DevMode r{};
  const std::uint16_t size = kDevModeSize;
  std::memcpy(r.data() + kDevModeSizeOffset, &size, 2);
  std::memcpy(r.data() + kDevModeFieldsOffset, &fields, 4);
  return r;
}

// The ASCII digits from snprintf widen one to one into 16-bit units, so 125 becomes u"125"; 16
// bytes hold any int32 with its sign.
WString DecimalText(std::int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  WString text;
  for (const char* p = buf; *p; ++p) text += static_cast<char16_t>(*p);
  return text;
}
}  // namespace

// Queries with CDS_TEST and reads the orientation field back from the record the call filled in.
std::uint32_t GetDisplayOrientation() {
  DevMode r = EmptyDevMode(DM_DISPLAYORIENTATION);
  AfxGetApp()->GetDevice().ChangeDisplaySettingsEx(r, CDS_TEST);
  std::uint32_t o;
  std::memcpy(&o, r.data() + kDevModeDisplayOrientationOffset, 4);
  return o;
}

void RotateScreen(int direction) {
  const std::uint32_t o = GetDisplayOrientation();
  const std::uint32_t n = o != DMDO_0 ? DMDO_0 : (direction == 1 ? DMDO_270 : DMDO_90);
  DevMode r = EmptyDevMode(DM_DISPLAYORIENTATION | DM_ORIENTATION);
  // The orientation field is set alongside: portrait only when the display is not turned.
  const std::int16_t orientation = n == DMDO_0 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  std::memcpy(r.data() + kDevModeOrientationOffset, &orientation, 2);
  std::memcpy(r.data() + kDevModeDisplayOrientationOffset, &n, 4);
  AfxGetApp()->GetDevice().ChangeDisplaySettingsEx(r, 0);
}

void CPlayerView::OnRotateLeft() { RotateScreen(1); }
void CPlayerView::OnRotateRight() { RotateScreen(0); }

void CPlayerView::OnScaleMode(UINT command) {
  std::int32_t mode = 0;
  switch (command) {
    case res::ID_SCALE_SHOW_ALL:
      mode = 0;
      break;
    case res::ID_SCALE_NO_BORDER:
      mode = 1;
      break;
    case res::ID_SCALE_EXACT_FIT:
      mode = 2;
      break;
    case res::ID_SCALE_NO_SCALE:
      mode = 3;
      break;
    default:
      return;
  }
  m_nScaleMode = mode;
  m_flash.SetScaleMode(mode);
}

// Each zoom command adds 5 percent to 100: ID_ZOOM_FIRST gives 100, two commands later gives 110.
void CPlayerView::OnZoom(UINT command) { m_nZoom = 100 + 5 * static_cast<std::int32_t>(command - res::ID_ZOOM_FIRST); }

void CPlayerView::ApplyMovieTransform() {
  const std::int32_t z = m_nZoom;
  const auto w = static_cast<std::uint32_t>(m_nStageWidth);
  const auto h = static_cast<std::uint32_t>(m_nStageHeight);
  // The stage size scaled by the zoom percent: zoom 150 on width 400 gives 600.
  const float wz = static_cast<float>(std::int64_t{z} * m_nStageWidth) * kOneHundredth;
  const float hz = static_cast<float>(std::int64_t{z} * m_nStageHeight) * kOneHundredth;
  const Device& d = Dev();
  const bool portrait = d.GetSystemMetrics(SM_CXSCREEN) < d.GetSystemMetrics(SM_CYSCREEN);
  const double growth = static_cast<double>(z) - 100.0;

  // Only in full screen on a portrait screen with a landscape stage is the root turned -90; the
  // offsets and scales below are set only in scale mode 0.
  if (m_bFullScreen && portrait && w > h) {
    m_flash.TSetProperty(kRoot, 10, u"-90");
    if (m_flash.GetScaleMode() != 0) return;
    // A stage without height has no aspect ratio to scale by: only the turn is set.
    if (h == 0) return;
    // Integer division throughout: for w 400 and h 300, 160000 / 2 / 300 = 266, plus 150 gives
    // 416.
    const std::uint32_t y = (w * w / 2) / h + h / 2;
    // The zoom growth shifts the root by half the added size: at zoom 120 with h 300, 20 × 300 ×
    // -0.005 = -30.
    m_flash.TSetPropertyNum(kRoot, 0, growth * static_cast<double>(h) * -0.005);
    m_flash.TSetPropertyNum(kRoot, 1, static_cast<double>(y) + growth * static_cast<double>(w) * 0.005);
    // wz / hz is w / h, so the scale is the zoom times the aspect ratio: zoom 100 on 400 by 300
    // gives 133.33.
    const float s = static_cast<float>(z) * (wz / hz);
    m_flash.TSetPropertyNum(kRoot, 2, static_cast<double>(s));
    m_flash.TSetPropertyNum(kRoot, 3, static_cast<double>(s));
  } else if (!m_bFullScreen) {
    m_flash.TSetProperty(kRoot, 10, u"0");
    m_flash.TSetPropertyNum(kRoot, 0, growth * static_cast<double>(w) * -0.005);
    m_flash.TSetPropertyNum(kRoot, 1, growth * static_cast<double>(h) * -0.005);
    const WString scale = DecimalText(z);
    m_flash.TSetProperty(kRoot, 2, scale);
    m_flash.TSetProperty(kRoot, 3, scale);
  }
}
