/*
 * Loads a SWF movie and keeps its timeline in step with the site's clock. Load retires any running
 * download, resets all movie state, then picks a path by URL kind: an invalid URL fails a fresh
 * channel at once, a file is read before Load returns, and an http URL starts a worker thread that
 * feeds a MovieLoader through a shared LoadChannel. Poll, run at the start of every Invoke, copies
 * the channel's progress into readyState, error, header, frames and movie, builds the Timeline
 * once a header arrives and advances it to the site's current time. Get, Put and Call then answer
 * dispatch ids from that state.
 */
#include "engine/movie_engine.h"

#include <cmath>
#include <cstdlib>

#include "engine/loading/http_fetch.h"
#include "engine/loading/movie_loader.h"
#include "engine/loading/movie_url.h"
#include "platform/text.h"

namespace {

// Text values of TSetProperty become numbers; text that is not one is ignored.
std::optional<double> ParseNumber(const WString& text) {
  const std::string utf8 = ToUtf8(text);
  const char* begin = utf8.c_str();
  char* end = nullptr;
  const double d = std::strtod(begin, &end);
  // strtod consumed nothing, as with "abc", so there is no number.
  if (end == begin) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  // Text left over after trailing blanks rejects the whole value: "12 " gives 12, but "12px" gives
  // nothing.
  if (*end != '\0') return std::nullopt;
  return d;
}

bool IsRootTarget(const WString& target) { return target == u"_root" || target == u"/"; }

// The worker of an http:// load. A stopped download says nothing more: a newer
// load (or the engine's end) has replaced it.
void Download(std::stop_token stop, const std::string& url, const std::shared_ptr<LoadChannel>& channel) {
  MovieLoader loader(channel);
  const std::string problem = FetchHttp(
      url, stop, [&loader](std::span<const std::uint8_t> bytes) { return loader.Feed(bytes); }, kMaxMovieBytes);
  // A stopped worker reports neither Finish nor Fail, so the channel is left as it stood.
  if (!stop.stop_requested()) {
    if (problem.empty()) {
      loader.Finish();
    } else {
      loader.Fail(problem);
    }
  }
  // This is marked whether or not the download was stopped, so Poll can erase the worker from
  // retired_. Erasing joins a thread that only has to return by then.
  channel->MarkLoaderDone();
}

}  // namespace

MovieEngine::MovieEngine(ControlSite& site) : site_(site) {}

MovieEngine::~MovieEngine() {
  // Ask every download to stop first, so they wind down together while joining.
  if (worker_) worker_->thread.request_stop();
  for (auto& w : retired_) w.thread.request_stop();
}

void MovieEngine::RetireWorker() {
  if (!worker_) return;
  // The stopped thread is moved to retired_ instead of being destroyed here, because destroying a
  // jthread joins it and would block until the download notices the stop.
  worker_->thread.request_stop();
  retired_.push_back(std::move(*worker_));
  worker_.reset();
}

void MovieEngine::DropMovie() {
  header_.reset();
  movie_.reset();
  timeline_ = Timeline();
}

void MovieEngine::Load(const WString& url) {
  url_ = url;
  // The old worker is stopped and the old channel dropped before the state resets, so progress
  // from the previous movie cannot reach Poll.
  RetireWorker();
  channel_.reset();
  DropMovie();
  readyState_ = 0;
  error_.clear();
  root_ = RootTransform();

  const MovieUrl parsed = ParseMovieUrl(url);
  switch (parsed.kind) {
    case MovieUrl::Kind::None:
      return;
    case MovieUrl::Kind::Invalid:
      // An invalid URL still gets a channel that fails at once, so the Poll below reports its
      // error through EngineLoadError.
      channel_ = std::make_shared<LoadChannel>();
      channel_->Fail(parsed.error);
      break;
    case MovieUrl::Kind::File:
      // Files are at most the movie limit and local: loaded at once, so the
      // movie is ready when the put returns.
      channel_ = std::make_shared<LoadChannel>();
      LoadMovieFile(site_.HostPath(parsed.path), channel_);
      break;
    case MovieUrl::Kind::Http: {
      channel_ = std::make_shared<LoadChannel>();
      // The worker holds its own reference to the channel, so the channel outlives channel_ being
      // replaced.
      worker_.emplace(Worker{std::jthread(Download, parsed.url, channel_), channel_});
      break;
    }
  }
  // Takes in what the file load or the failure already put in the channel, so readyState and the
  // error are current when the put returns.
  Poll();
}

void MovieEngine::Poll() {
  // Retired downloads whose loader has finished are destroyed here.
  std::erase_if(retired_, [](const Worker& w) { return w.channel->LoaderDone(); });
  const std::uint64_t now = site_.NowMs();
  if (channel_) {
    LoadProgress progress = channel_->Poll();
    readyState_ = progress.readyState;
    error_ = progress.error;
    if (!error_.empty()) {
      // An error discards the header, frames and movie gathered so far, so the getters report
      // none.
      DropMovie();
    } else {
      if (progress.header && !header_) {
        header_ = progress.header;
        // The Timeline is rebuilt once per movie from the header. A Stop that arrived before the
        // header is carried over by stopping the new timeline.
        const bool playing = timeline_.Playing();
        timeline_ = Timeline(header_->frameCount, header_->frameRate88);
        if (!playing) timeline_.Stop();
      }
      if (!progress.newFrames.empty()) timeline_.AddFrames(std::move(progress.newFrames));
      if (progress.movie) {
        movie_ = std::move(progress.movie);
        timeline_.SetComplete();
      }
      // Started keeps the timeline from being restarted on every later poll.
      if (header_ && !timeline_.Started()) timeline_.Start(now);
    }
  }
  // The timeline advances even when there is no channel, catching the playhead up with the site
  // clock.
  timeline_.Advance(now);
}

void MovieEngine::SetRootProperty(std::int32_t index, double value) {
  // NaN and infinite values are ignored, so the root transform stays finite.
  if (!std::isfinite(value)) return;
  switch (index) {
    case 0:
      root_.x = value;
      break;
    case 1:
      root_.y = value;
      break;
    case 2:
      root_.xScale = value;
      break;
    case 3:
      root_.yScale = value;
      break;
    case 10:
      root_.rotation = value;
      break;
    // Other property indexes, such as 4 or 9, are accepted and ignored.
    default:
      break;
  }
}

Variant MovieEngine::Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) {
  // Polling first means every answer reflects load progress and the playhead as of now.
  Poll();
  switch (kind) {
    case InvokeKind::Get:
      // A get with arguments, or a put without exactly one argument, returns an empty Variant and
      // changes nothing.
      return args.empty() ? Get(dispatchId) : Variant();
    case InvokeKind::Put:
      return args.size() == 1 ? Put(dispatchId, args[0]) : Variant();
    case InvokeKind::Method:
      return Call(dispatchId, args);
  }
  return {};
}

Variant MovieEngine::Get(std::int32_t dispatchId) {
  switch (dispatchId) {
    case dispid::ReadyState:
      return static_cast<std::int32_t>(readyState_);
    case dispid::Movie:
      return url_;
    case dispid::FrameNum:
      return static_cast<std::int32_t>(timeline_.CurrentFrame());
    case dispid::ScaleMode:
      return static_cast<std::int32_t>(scaleMode_);
    case dispid::TotalFrames:
      // This is 0 before a header arrives; it is not the count of frames loaded so far.
      return static_cast<std::int32_t>(header_ ? header_->frameCount : 0);
    case dispid::Playing:
      return timeline_.Playing();
    case dispid::Menu:
      return menu_;
    case dispid::Quality2:
      return quality_;
    case dispid::EngineLoadError:
      return FromUtf8(error_);
    case dispid::EngineFrameRate:
      return header_ ? header_->FrameRate() : 0.0;
    default:
      return {};
  }
}

Variant MovieEngine::Put(std::int32_t dispatchId, const Variant& value) {
  switch (dispatchId) {
    case dispid::Movie:
      // Only a text value loads. A number leaves the current movie untouched.
      if (const auto* url = std::get_if<WString>(&value)) Load(*url);
      break;
    case dispid::FrameNum:
      timeline_.GotoFrame(VariantToInt(value), site_.NowMs());
      break;
    case dispid::ScaleMode: {
      const std::int32_t mode = VariantToInt(value);
      // Values outside 0 to 3 leave the scale mode as it was.
      if (mode >= 0 && mode <= 3) scaleMode_ = static_cast<ScaleMode>(mode);
      break;
    }
    case dispid::Playing:
      if (VariantToBool(value)) {
        timeline_.Play(site_.NowMs());
      } else {
        timeline_.Stop();
      }
      break;
    case dispid::Menu:
      menu_ = VariantToBool(value);
      break;
    case dispid::Quality2:
      quality_ = VariantToText(value);
      break;
    default:
      break;
  }
  return {};
}

Variant MovieEngine::Call(std::int32_t dispatchId, std::span<const Variant> args) {
  switch (dispatchId) {
    case dispid::Play:
      timeline_.Play(site_.NowMs());
      break;
    case dispid::Stop:
      timeline_.Stop();
      break;
    case dispid::Rewind:
      timeline_.Rewind(site_.NowMs());
      break;
    case dispid::TSetProperty:
      // Only the root target, "_root" or "/", is handled. The value arrives as text: "50" sets the
      // property, while "fifty" is ignored.
      if (args.size() == 3 && IsRootTarget(VariantToText(args[0]))) {
        if (auto number = ParseNumber(VariantToText(args[2]))) SetRootProperty(VariantToInt(args[1]), *number);
      }
      break;
    case dispid::TSetPropertyNum:
      if (args.size() == 3 && IsRootTarget(VariantToText(args[0]))) {
        // Non-finite numbers are still dropped by SetRootProperty.
        SetRootProperty(VariantToInt(args[1]), VariantToDouble(args[2]));
      }
      break;
    default:
      break;
  }
  return {};
}

ControlFactory MovieEngineFactory() {
  // Each call of the returned factory makes a fresh engine bound to the site it is given.
  return [](ControlSite& site) -> std::unique_ptr<DispatchControl> { return std::make_unique<MovieEngine>(site); };
}
