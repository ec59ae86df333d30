#include "engine/movie_control.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/loading/http_fetch.h"
#include "engine/loading/movie_loader.h"
#include "engine/loading/movie_url.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace engine {
namespace {

// Text values of TSetProperty become numbers; text that is not one is ignored.
std::optional<double> ParseNumber(const WString& text) {
  const std::string utf8 = ToUtf8(text);
  const char* begin = utf8.c_str();
  char* end = nullptr;
  const double d = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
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
  if (!stop.stop_requested()) {
    if (problem.empty()) {
      loader.Finish();
    } else {
      loader.Fail(problem);
    }
  }
  channel->MarkLoaderDone();
}

}  // namespace

MovieControl::MovieControl(ControlSite& site, render::RendererFactory renderers, MovieLog log)
    : site_(site), renderers_(std::move(renderers)), log_(std::move(log)) {}

MovieControl::~MovieControl() {
  // Ask every download to stop first, so they wind down together while joining.
  if (worker_) worker_->thread.request_stop();
  for (auto& w : retired_) w.thread.request_stop();
}

void MovieControl::RetireWorker() {
  if (!worker_) return;
  worker_->thread.request_stop();
  retired_.push_back(std::move(*worker_));
  worker_.reset();
}

void MovieControl::DropMovie() {
  if (player_) {
    site_.SetFrameInterval(0);
    player_->ReleaseRenderer();
    InvalidateWindow();
  }
  player_.reset();
  movie_.reset();
}

void MovieControl::Load(const WString& url) {
  url_ = url;
  RetireWorker();
  channel_.reset();
  DropMovie();
  readyState_ = 0;
  stopped_ = false;
  root_ = RootTransform();
  error_.clear();

  const MovieUrl parsed = ParseMovieUrl(url);
  switch (parsed.kind) {
    case MovieUrl::Kind::None:
      return;
    case MovieUrl::Kind::Invalid:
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
      worker_.emplace(Worker{std::jthread(Download, parsed.url, channel_), channel_});
      break;
    }
  }
  Poll();
}

void MovieControl::Poll() {
  std::erase_if(retired_, [](const Worker& w) { return w.channel->LoaderDone(); });
  if (!channel_) return;
  LoadProgress progress = channel_->Poll();
  readyState_ = progress.readyState;
  error_ = progress.error;
  // A failed load shows nothing; a broken-off download keeps the frames that arrived.
  if (!error_.empty() && progress.readyState == 0) {
    DropMovie();
    return;
  }
  if (progress.header && !player_) {
    player_ = std::make_unique<Player>(log_);
    player_->Scripts().SetBitmapRenderers(renderers_);
    player_->SetHeader(*progress.header);
    player_->GetStage().SetScaleMode(scaleMode_);
    player_->SetViewSize(viewW_, viewH_);
    player_->GetStage().Transform() = root_;
    player_->GetContext().quality = QualityName();
    // The movie's requests of its host go to the site, which delivers events after the frame.
    player_->GetContext().fsCommand = [this](std::string_view command, std::string_view args) {
      site_.FireEvent({dispid::FSCommand, {FromUtf8(command), FromUtf8(args)}});
    };
    player_->GetContext().openUrl = [this](const std::string& url) {
      if (desktopOpens_.Allow(site_.NowMs())) site_.OpenUrl(url);
    };
    if (stopped_) player_->Stop();
  }
  if (!player_) return;
  if (!progress.newFrames.empty()) player_->AddFrames(std::move(progress.newFrames));
  if (progress.movie) {
    movie_ = std::make_shared<const LoadResult>(std::move(*progress.movie));
    player_->SetMovie(movie_);
  }
  if (!player_->Started() && player_->Start(site_.NowMs())) {
    RestartFrames();
    InvalidateWindow();
  }
}

void MovieControl::RestartFrames() {
  if (!player_ || !player_->Started()) return;
  player_->RestartClock(site_.NowMs());
  site_.SetFrameInterval(static_cast<std::uint32_t>(std::max(1.0, std::round(player_->FrameIntervalMs()))));
}

void MovieControl::MixAudio(std::span<std::int16_t> interleaved) {
  if (player_) {
    player_->MixAudio(interleaved);
  } else {
    std::fill(interleaved.begin(), interleaved.end(), std::int16_t{0});
  }
}

void MovieControl::Tick(std::uint64_t nowMs) {
  Poll();
  if (!player_) return;
  const std::uint64_t frames = player_->GetContext().frameSerial;
  player_->Tick(nowMs);
  if (player_->GetContext().frameSerial != frames) InvalidateWindow();
}

void MovieControl::InvalidateWindow() {
  if (viewW_ > 0 && viewH_ > 0) site_.Invalidate(Rect{0, 0, viewW_, viewH_});
}

std::string MovieControl::QualityName() const {
  std::string q = ToUtf8(quality_);
  for (char& c : q) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // AutoLow and AutoHigh start at their named quality.
  if (q == "AUTOLOW") return "LOW";
  if (q == "AUTOHIGH") return "HIGH";
  if (q != "LOW" && q != "MEDIUM" && q != "HIGH" && q != "BEST") return "HIGH";
  return q;
}

void MovieControl::Resize(int width, int height) {
  viewW_ = std::max(0, width);
  viewH_ = std::max(0, height);
  if (player_) player_->SetViewSize(viewW_, viewH_);
  InvalidateWindow();
}

void MovieControl::Paint(const PixelSurface& target, const Rect& clip) {
  if (!target.data || target.width <= 0 || target.height <= 0) return;
  if (!renderer_ && renderers_) renderer_ = renderers_();
  if (!renderer_) return;
  if (viewW_ == 0 || viewH_ == 0) {
    viewW_ = target.width;
    viewH_ = target.height;
    if (player_) player_->SetViewSize(viewW_, viewH_);
  }
  renderer_->SetTarget(target);
  const render::DeviceRect area{clip.left, clip.top, clip.Width(), clip.Height()};
  if (player_ && player_->Started()) {
    player_->Render(*renderer_, viewW_, viewH_, area);
    return;
  }
  // Nothing to show yet: the window is blank.
  render::FrameParams frame;
  frame.clip = area;
  renderer_->BeginFrame(frame);
  renderer_->EndFrame();
}

void MovieControl::Pointer(const PointerInput& input) {
  if (!player_ || !player_->Started()) return;
  const auto toStage = player_->GetStage().ViewMatrix(viewW_, viewH_).Inverse();
  if (!toStage) return;
  InputEvent event;
  // Leaving the window takes the pointer off every button.
  const swf::Point at = input.kind == PointerInput::Kind::Leave
                            ? swf::Point{-1e6, -1e6}
                            : toStage->Apply({static_cast<double>(input.x), static_cast<double>(input.y)});
  event.x = at.x / 20;
  event.y = at.y / 20;
  switch (input.kind) {
    case PointerInput::Kind::Down:
      event.kind = InputEvent::Kind::MouseDown;
      break;
    case PointerInput::Kind::Up:
      event.kind = InputEvent::Kind::MouseUp;
      break;
    case PointerInput::Kind::Move:
    case PointerInput::Kind::Leave:
      event.kind = InputEvent::Kind::MouseMove;
      break;
  }
  player_->Input(event);
  InvalidateWindow();
}

void MovieControl::Key(const KeyInput& input) {
  if (!player_ || !player_->Started()) return;
  // Virtual key codes are the codes scripts read (Key.getCode()).
  InputEvent event;
  event.kind = input.down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  event.keyCode = static_cast<int>(input.virtualKey);
  event.ascii = input.character < 128 ? static_cast<int>(input.character) : 0;
  player_->Input(event);
  if (input.down && input.character >= 32 && input.character != 127) {
    InputEvent typed;
    typed.kind = InputEvent::Kind::TextInput;
    typed.character = input.character;
    player_->Input(typed);
  }
  // The editing keys edit the focused text field.
  static constexpr std::pair<std::uint32_t, const char*> kEditingKeys[] = {
      {VK_BACK, "Backspace"},    {VK_DELETE, "Delete"},     {VK_LEFT, "MoveLeft"}, {VK_RIGHT, "MoveRight"},
      {VK_HOME, "MoveLeftLine"}, {VK_END, "MoveRightLine"}, {VK_RETURN, "Enter"}};
  for (const auto& [key, code] : kEditingKeys) {
    if (!input.down || input.virtualKey != key) continue;
    InputEvent edit;
    edit.kind = InputEvent::Kind::TextControl;
    edit.control = code;
    player_->Input(edit);
  }
  InvalidateWindow();
}

void MovieControl::SetRootProperty(std::int32_t index, double value) {
  if (!std::isfinite(value)) return;
  RootTransform& root = root_;
  switch (index) {
    case 0:
      root.x = value;
      break;
    case 1:
      root.y = value;
      break;
    case 2:
      root.xScale = value;
      break;
    case 3:
      root.yScale = value;
      break;
    case 10:
      root.rotation = value;
      break;
    default:
      break;
  }
  if (player_) player_->GetStage().Transform() = root_;
}

Variant MovieControl::Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) {
  Poll();
  switch (kind) {
    case InvokeKind::Get:
      return args.empty() ? Get(dispatchId) : Variant();
    case InvokeKind::Put:
      return args.size() == 1 ? Put(dispatchId, args[0]) : Variant();
    case InvokeKind::Method:
      return Call(dispatchId, args);
  }
  return {};
}

Variant MovieControl::Get(std::int32_t dispatchId) {
  switch (dispatchId) {
    case dispid::ReadyState:
      return static_cast<std::int32_t>(readyState_);
    case dispid::Movie:
      return url_;
    case dispid::FrameNum:
      return static_cast<std::int32_t>(player_ ? player_->CurrentFrame() : 0);
    case dispid::ScaleMode:
      // A movie may change it (Stage.scaleMode, fscommand allowscale).
      return static_cast<std::int32_t>(player_ ? player_->GetStage().GetScaleMode() : scaleMode_);
    case dispid::TotalFrames:
      return static_cast<std::int32_t>(player_ ? player_->TotalFrames() : 0);
    case dispid::Playing:
      return player_ ? player_->Playing() : !stopped_;
    case dispid::Menu:
      return menu_;
    case dispid::Quality2:
      return quality_;
    case dispid::EngineLoadError:
      return FromUtf8(error_);
    case dispid::EngineLoadWarnings: {
      std::string lines;
      for (const std::string& w : movie_ ? movie_->warnings : std::vector<std::string>()) lines += w + "\n";
      if (!lines.empty()) lines.pop_back();
      return FromUtf8(lines);
    }
    case dispid::EngineFrameRate:
      return player_ && player_->Header() ? player_->Header()->FrameRate() : 0.0;
    default:
      return {};
  }
}

Variant MovieControl::Put(std::int32_t dispatchId, const Variant& value) {
  switch (dispatchId) {
    case dispid::Movie:
      if (const auto* url = std::get_if<WString>(&value)) Load(*url);
      break;
    case dispid::FrameNum:
      if (player_ && player_->Started()) {
        const int before = player_->CurrentFrame();
        player_->GotoFrame(VariantToInt(value));
        if (player_->CurrentFrame() != before) RestartFrames();
      }
      break;
    case dispid::ScaleMode: {
      const std::int32_t mode = VariantToInt(value);
      if (mode >= 0 && mode <= 3) scaleMode_ = static_cast<ScaleMode>(mode);
      if (player_) player_->GetStage().SetScaleMode(scaleMode_);
      break;
    }
    case dispid::Playing:
      if (VariantToBool(value)) {
        Call(dispid::Play, {});
      } else {
        Call(dispid::Stop, {});
      }
      break;
    case dispid::Menu:
      menu_ = VariantToBool(value);
      break;
    case dispid::Quality2:
      quality_ = VariantToText(value);
      if (player_) player_->GetContext().quality = QualityName();
      InvalidateWindow();
      break;
    default:
      break;
  }
  return {};
}

Variant MovieControl::Call(std::int32_t dispatchId, std::span<const Variant> args) {
  switch (dispatchId) {
    case dispid::Play:
      stopped_ = false;
      if (player_) {
        const bool wasPlaying = player_->Playing();
        player_->Play();
        if (!wasPlaying) RestartFrames();
      }
      break;
    case dispid::Stop:
      stopped_ = true;
      if (player_) player_->Stop();
      break;
    case dispid::Rewind:
      if (player_ && player_->Started()) {
        const int before = player_->CurrentFrame();
        player_->GotoFrame(0);
        if (before != 0) RestartFrames();
      }
      break;
    case dispid::TSetProperty:
      if (args.size() == 3 && IsRootTarget(VariantToText(args[0]))) {
        if (auto number = ParseNumber(VariantToText(args[2]))) SetRootProperty(VariantToInt(args[1]), *number);
      }
      break;
    case dispid::TSetPropertyNum:
      if (args.size() == 3 && IsRootTarget(VariantToText(args[0]))) {
        SetRootProperty(VariantToInt(args[1]), VariantToDouble(args[2]));
      }
      break;
    default:
      break;
  }
  return {};
}

ControlFactory MovieControlFactory(render::RendererFactory renderers, MovieLog log) {
  return [renderers, log](ControlSite& site) -> std::unique_ptr<DispatchControl> {
    return std::make_unique<MovieControl>(site, renderers, log);
  };
}

}  // namespace engine
