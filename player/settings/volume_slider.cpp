/*
 * Ties a track bar to the system wave-output volume; creating the bar sets its range and its
 * position from the current level.
 */
#include "player/settings/volume_slider.h"

#include "framework/app.h"

namespace {
constexpr std::uint32_t kWaveMapper = 0xFFFFFFFFu;
}

std::uint16_t CVolumeSlider::GetVolume() {
  std::uint32_t volume = 0;
  AfxGetApp()->GetDevice().WaveOutGetVolume(kWaveMapper, &volume);
  // Only the low word, the left channel, is kept.
  return static_cast<std::uint16_t>(volume & 0xFFFFu);
}

void CVolumeSlider::SetVolume(std::uint16_t level) {
  // The level is copied into both words: 0x8000 becomes 0x80008000.
  AfxGetApp()->GetDevice().WaveOutSetVolume(kWaveMapper, std::uint32_t{level} + std::uint32_t{level} * 65536u);
}

const MessageMap* CVolumeSlider::GetMessageMap() const {
  static const MessageMap map{nullptr, {msgmap::OnCreate<&CVolumeSlider::OnCreate>()}};
  return &map;
}

int CVolumeSlider::OnCreate(CreateStruct* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetRange(0, 65535, false);
  SetPos(GetVolume(), true);
  return 0;
}
