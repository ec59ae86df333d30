#include "apps/tavlo/load_reporter.h"

#include <cstdio>

#include "engine/movie_control.h"
#include "platform/text.h"

class LoadReporter::Control final : public DispatchControl {
 public:
  Control(LoadReporter& reporter, std::unique_ptr<DispatchControl> inner)
      : reporter_(reporter), inner_(std::move(inner)) {
    reporter_.live_ = inner_.get();
  }
  ~Control() override {
    if (reporter_.live_ == inner_.get()) reporter_.live_ = nullptr;
  }

  Variant Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) override {
    const bool newMovie = dispatchId == dispid::Movie && kind == InvokeKind::Put && args.size() == 1 &&
                          std::holds_alternative<WString>(args[0]);
    if (newMovie) reporter_.Settle(*inner_);  // the load being replaced may have failed since the last look
    Variant result = inner_->Invoke(dispatchId, kind, args);
    if (newMovie) reporter_.Started(*inner_, std::get<WString>(args[0]));
    return result;
  }

  void Paint(const PixelSurface& target, const Rect& clip) override { inner_->Paint(target, clip); }
  void Pointer(const PointerInput& input) override { inner_->Pointer(input); }
  void Key(const KeyInput& input) override { inner_->Key(input); }
  void Resize(int width, int height) override { inner_->Resize(width, height); }
  void Tick(std::uint64_t nowMs) override { inner_->Tick(nowMs); }
  void MixAudio(std::span<std::int16_t> interleaved) override { inner_->MixAudio(interleaved); }

 private:
  LoadReporter& reporter_;
  std::unique_ptr<DispatchControl> inner_;
};

ControlFactory LoadReporter::Wrap(ControlFactory inner) {
  return [this, inner = std::move(inner)](ControlSite& site) -> std::unique_ptr<DispatchControl> {
    std::unique_ptr<DispatchControl> control = inner(site);
    if (!control) return nullptr;
    return std::make_unique<Control>(*this, std::move(control));
  };
}

void LoadReporter::Started(DispatchControl& control, const WString& url) {
  url_ = url;
  settled_ = url.empty() || url == u"file://";
  Settle(control);  // local files are loaded by the time the put returns
}

void LoadReporter::Check() {
  if (live_) Settle(*live_);
}

void LoadReporter::Settle(DispatchControl& control) {
  if (settled_) return;
  const WString error = VariantToText(control.Invoke(dispid::EngineLoadError, InvokeKind::Get, {}));
  const int readyState = VariantToInt(control.Invoke(dispid::ReadyState, InvokeKind::Get, {}));
  std::string line;
  if (!error.empty()) {
    settled_ = true;
    if (IsCompanion(url_)) {
      line = "tavlo: no companion movie (" + ToUtf8(url_) + ")";
    } else if (readyState > 0) {
      line = "tavlo: " + ToUtf8(url_) + " is incomplete: " + ToUtf8(error) + "; showing what arrived";
    } else {
      line = "tavlo: cannot play " + ToUtf8(url_) + ": " + ToUtf8(error);
    }
  } else if (readyState >= 4) {
    settled_ = true;
    const std::string warnings = ToUtf8(VariantToText(control.Invoke(dispid::EngineLoadWarnings, InvokeKind::Get, {})));
    if (!warnings.empty()) {
      std::string joined;
      for (char c : warnings) joined += c == '\n' ? std::string("; ") : std::string(1, c);
      line = "tavlo: " + ToUtf8(url_) + " is damaged: " + joined;
    }
  }
  // The same load tried again (the player opens a movie more than once) is said once.
  if (line.empty() || line == lastLine_) return;
  lastLine_ = line;
  std::fprintf(stderr, "%s\n", line.c_str());
}
