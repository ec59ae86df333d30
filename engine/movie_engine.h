#pragma once
// The movie control: loads a SWF movie from a file or over HTTP, keeps its
// timeline on the site's clock and answers the control's dispatch ids. Every
// Invoke first takes in load progress and catches the timeline up with
// site.NowMs(); downloads run on a worker thread and never block a call.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/loading/load_channel.h"
#include "engine/stage_mapping.h"
#include "swf/movie_types.h"
#include "engine/timeline.h"
#include "platform/control/dispatch.h"

namespace dispid {
// Get: why the movie could not be had (WString, empty when nothing went wrong).
constexpr std::int32_t EngineLoadError = 0x7FFF0001;
// Get: the movie's frame rate in frames a second as its header gives it (double;
// 0 before a header is known). A header rate of 0 is played at 12.
constexpr std::int32_t EngineFrameRate = 0x7FFF0002;
}  // namespace dispid

// The root timeline's placement, set through TSetProperty on "_root".
struct RootTransform {
  double x = 0, y = 0;                // px (property 0, 1)
  double xScale = 100, yScale = 100;  // percent (2, 3)
  double rotation = 0;                // degrees (10)
  bool operator==(const RootTransform&) const = default;
};

class MovieEngine : public DispatchControl {
 public:
  explicit MovieEngine(ControlSite& site);
  ~MovieEngine() override;
  MovieEngine(const MovieEngine&) = delete;
  MovieEngine& operator=(const MovieEngine&) = delete;

  Variant Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) override;

  // For painting: the state as of the last Invoke.
  const RootTransform& Root() const { return root_; }
  ScaleMode CurrentScaleMode() const { return scaleMode_; }
  std::optional<MovieHeader> Header() const { return header_; }
  // The whole decoded movie once ReadyState is 4, else null.
  const LoadResult* Movie() const { return movie_ ? &*movie_ : nullptr; }

 private:
  struct Worker {
    std::jthread thread;
    std::shared_ptr<LoadChannel> channel;
  };

  void Poll();
  void Load(const WString& url);
  void DropMovie();
  void RetireWorker();
  void SetRootProperty(std::int32_t index, double value);
  Variant Get(std::int32_t dispatchId);
  Variant Put(std::int32_t dispatchId, const Variant& value);
  Variant Call(std::int32_t dispatchId, std::span<const Variant> args);

  ControlSite& site_;
  WString url_;
  std::shared_ptr<LoadChannel> channel_;  // the current load; older ones are ignored
  std::optional<Worker> worker_;
  std::vector<Worker> retired_;  // cancelled downloads still winding down
  int readyState_ = 0;
  std::string error_;
  std::optional<MovieHeader> header_;
  std::optional<LoadResult> movie_;
  Timeline timeline_;
  ScaleMode scaleMode_ = ScaleMode::ShowAll;
  bool menu_ = true;
  WString quality_ = u"High";
  RootTransform root_;
};

// Makes a MovieEngine for a site.
ControlFactory MovieEngineFactory();
