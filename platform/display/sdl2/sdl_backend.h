#pragma once
// The device screen in an SDL2 window, scaled by a whole factor; SDL's
// events translated to stylus, key, text, close and drop events; SDL's audio
// device fed from the device's mixer.
#include <memory>
#include <optional>
#include <string>

#include "platform/display/display_backend.h"

namespace platform::display {

class SdlBackend final : public DisplayBackend {
 public:
  // Opens the window at a whole scale factor (0: the largest up to 2 that fits
  // the desktop); null (with the reason in `error`) when no display can be used.
  static std::unique_ptr<SdlBackend> Open(int width, int height, int scale, const std::string& title,
                                          std::string& error);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void Resize(int width, int height) override;
  void Present(const paint::Surface& surface, std::span<const Rect> dirty) override;
  std::vector<Event> PumpEvents(int timeoutMs) override;
  bool OpenAudio() override;
  int QueuedAudioMs() const override;
  void QueueAudio(std::span<const std::int16_t> interleaved) override;
  void InhibitScreenSaver(bool inhibit) override;

  int Scale() const { return scale_; }
  // The largest whole factor (at most `wanted`, at least 1) at which the screen fits the desktop.
  static int FittingScale(int width, int height, int wanted);

 private:
  struct Sdl;
  SdlBackend(std::unique_ptr<Sdl> sdl, int scale);
  std::unique_ptr<Sdl> sdl_;
  int scale_;
};

}  // namespace platform::display
