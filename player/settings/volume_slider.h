#pragma once
// The volume bar: a track bar over the system's wave-output volume (device -1,
// left channel in the low 16 bits, right channel in the high 16 bits).
#include "framework/controls.h"

class CVolumeSlider : public CSliderCtrl {
 public:
  // The left channel's level, 0..65535 (0 when the system supplies nothing).
  static std::uint16_t GetVolume();
  // Sets both channels to `level`.
  static void SetVolume(std::uint16_t level);

 protected:
  const MessageMap* GetMessageMap() const override;
  int OnCreate(CreateStruct* cs);
};
