#pragma once
// The runner of the six timeline actions (stop, play, next and previous frame,
// goto frame and goto label) on the clip an action block belongs to; the rest
// of the block is skipped.
#include "engine/actions/action_queue.h"

namespace engine {

class TimelineActionRunner final : public ActionRunner {
 public:
  void Run(const QueuedAction& action) override;
};

}  // namespace engine
