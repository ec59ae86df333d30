/*
 * Parses the code of a queued frame or button action block and applies each timeline step it
 * yields, in parse order, to the block's target clip. Other queued kinds and blocks without a clip
 * do nothing.
 */
#include "engine/actions/timeline_actions.h"

#include "engine/display/movie_clip.h"
#include "engine/frame_script.h"

namespace engine {

void TimelineActionRunner::Run(const QueuedAction& action) {
  if (action.kind != ActionKind::Frame && action.kind != ActionKind::Button) return;
  const std::shared_ptr<MovieClip>& clip = action.target;
  if (!clip) return;
  using Kind = TimelineAction::Kind;
  // Each step acts on the clip state left by the step before it.
  for (const TimelineAction& a : ParseTimelineActions(action.code)) {
    switch (a.kind) {
      case Kind::Stop:
        clip->Stop();
        break;
      case Kind::Play:
        clip->Play();
        break;
      case Kind::NextFrame:
        clip->NextFrame();
        break;
      case Kind::PrevFrame:
        clip->PrevFrame();
        break;
      case Kind::GotoFrame:
        // Goto steps pass stop=false. A label the timeline does not have is skipped with no
        // effect.
        clip->GotoFrame(a.frame, /*stop=*/false);
        break;
      case Kind::GotoLabel:
        if (auto f = clip->Timeline().FindLabel(a.label)) clip->GotoFrame(*f, false);
        break;
    }
  }
}

}  // namespace engine
