#pragma once
// Stands between the player and the movie control and reports, once on
// standard error, each load that fails, with the URL the player gave and the
// control's reason, and what the loader skipped in a damaged movie. The companion movie's failure (its absence is
// normal) is one quiet line. Every call (Invoke, painting, input, ticks, sound) is passed through unchanged.
#include <memory>
#include <string>

#include "platform/control/dispatch.h"

class LoadReporter {
 public:
  explicit LoadReporter(WString companionUrl) : companionUrl_(std::move(companionUrl)) {}

  // A factory whose controls report to this reporter.
  ControlFactory Wrap(ControlFactory inner);

  // Looks at the current load of the live control (downloads fail later than the call that started them).
  void Check();

  bool IsCompanion(const WString& url) const { return url == companionUrl_; }

 private:
  class Control;
  friend class Control;
  void Started(DispatchControl& control, const WString& url);
  void Settle(DispatchControl& control);

  WString companionUrl_;
  DispatchControl* live_ = nullptr;  // the inner control of the wrapper alive now
  WString url_;
  bool settled_ = true;
  std::string lastLine_;  // the last line said
};
