#pragma once
// The movie control: loads a SWF movie from a file or over HTTP and answers the
// control's dispatch ids through a Player. It asks its site for a frame timer
// at the movie's rate and runs frames on its ticks; downloads run on a worker
// thread and never block a call.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/display/stage.h"
#include "engine/host/url_policy.h"
#include "engine/loading/load_channel.h"
#include "engine/player.h"
#include "engine/render/renderer.h"
#include "platform/control/dispatch.h"
#include "swf/movie_types.h"

namespace dispid {
// Get: why the movie could not be had (WString, empty when nothing went wrong).
constexpr std::int32_t EngineLoadError = 0x7FFF0001;
// Get: the movie's frame rate in frames a second as its header gives it (double;
// 0 before a header is known). A header rate of 0 is played at 12.
constexpr std::int32_t EngineFrameRate = 0x7FFF0002;
// Get: what the loader skipped or mended in a damaged movie, one warning a line
// (WString, empty for a sound movie or before the whole movie is in).
constexpr std::int32_t EngineLoadWarnings = 0x7FFF0003;
}  // namespace dispid

namespace engine {

using MovieLog = std::function<void(std::string_view)>;

class MovieControl : public DispatchControl {
 public:
  // `renderers` makes what the control draws its window with; without one it draws nothing.
  // `log` gets the movie's log lines (trace output and the player's warnings); none: they are dropped.
  explicit MovieControl(ControlSite& site, render::RendererFactory renderers = {}, MovieLog log = {});
  ~MovieControl() override;
  MovieControl(const MovieControl&) = delete;
  MovieControl& operator=(const MovieControl&) = delete;

  Variant Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) override;
  void Tick(std::uint64_t nowMs) override;
  // The stage laid on the window by the scale mode, the background around it.
  void Paint(const PixelSurface& target, const Rect& clip) override;
  void Pointer(const PointerInput& input) override;
  void Key(const KeyInput& input) override;
  void Resize(int width, int height) override;
  // The movie's sound (silence before one plays), on the thread that ticks the control.
  void MixAudio(std::span<std::int16_t> interleaved) override;

  const RootTransform& Root() const { return root_; }
  ScaleMode CurrentScaleMode() const { return scaleMode_; }
  std::optional<MovieHeader> Header() const { return player_ ? player_->Header() : std::nullopt; }
  // The whole decoded movie once ReadyState is 4, else null.
  const LoadResult* Movie() const { return movie_.get(); }
  // The movie's core (null before a load).
  Player* GetPlayer() { return player_.get(); }

 private:
  struct Worker {
    std::jthread thread;
    std::shared_ptr<LoadChannel> channel;
  };

  void Poll();
  void Load(const WString& url);
  void DropMovie();
  void RetireWorker();
  // The host moved the playhead or started play: frames count from now again.
  void RestartFrames();
  void SetRootProperty(std::int32_t index, double value);
  void InvalidateWindow();
  std::string QualityName() const;
  Variant Get(std::int32_t dispatchId);
  Variant Put(std::int32_t dispatchId, const Variant& value);
  Variant Call(std::int32_t dispatchId, std::span<const Variant> args);

  ControlSite& site_;
  render::RendererFactory renderers_;
  MovieLog log_;
  std::unique_ptr<render::TargetRenderer> renderer_;
  int viewW_ = 0, viewH_ = 0;  // the window's client size, px
  WString url_;
  std::shared_ptr<LoadChannel> channel_;  // the current load; older ones are ignored
  std::optional<Worker> worker_;
  std::vector<Worker> retired_;  // cancelled downloads still winding down
  int readyState_ = 0;
  std::string error_;
  std::shared_ptr<const LoadResult> movie_;
  std::unique_ptr<Player> player_;
  bool stopped_ = false;  // the host stopped the movie before it started
  ScaleMode scaleMode_ = ScaleMode::ShowAll;
  bool menu_ = true;
  WString quality_ = u"High";
  RootTransform root_;
  host::DesktopOpenThrottle desktopOpens_;  // a movie's getURL opens at most one page a second
};

// Makes a MovieControl for a site, drawing with what `renderers` makes.
ControlFactory MovieControlFactory(render::RendererFactory renderers = {}, MovieLog log = {});

}  // namespace engine
