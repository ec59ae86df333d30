#pragma once
// A display with no window: keeps the last picture (for snapshots), delivers
// no events and plays no sound. Tests, tavlo-sim and servers use it.
#include "platform/display/display_backend.h"

namespace platform::display {

class HeadlessBackend final : public DisplayBackend {
 public:
  void Resize(int width, int height) override;
  void Present(const paint::Surface& surface, std::span<const Rect> dirty) override;
  std::vector<Event> PumpEvents(int timeoutMs) override;
  bool OpenAudio() override { return false; }
  int QueuedAudioMs() const override { return 0; }
  void QueueAudio(std::span<const std::int16_t>) override {}
  void InhibitScreenSaver(bool inhibit) override { inhibited_ = inhibit; }

  bool ScreenSaverInhibited() const { return inhibited_; }
  int Presents() const { return presents_; }
  const paint::Surface& LastPicture() const { return picture_; }

 private:
  paint::Surface picture_{1, 1};
  int presents_ = 0;
  bool inhibited_ = false;
};

}  // namespace platform::display
