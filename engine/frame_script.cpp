#include "engine/frame_script.h"

#include <algorithm>

#include "swf/action_codes.h"
#include "swf/tag_codes.h"

std::vector<TimelineAction> ParseTimelineActions(std::span<const std::uint8_t> doAction, std::size_t max) {
  std::vector<TimelineAction> actions;
  std::size_t pos = 0;
  while (pos < doAction.size() && actions.size() < max) {
    const std::uint8_t code = doAction[pos++];
    if (code == 0) break;
    std::span<const std::uint8_t> payload;
    if (code >= 0x80) {
      if (doAction.size() - pos < 2) break;
      const std::size_t length = doAction[pos] | doAction[pos + 1] << 8;
      pos += 2;
      if (doAction.size() - pos < length) break;
      payload = doAction.subspan(pos, length);
      pos += length;
    }
    using Kind = TimelineAction::Kind;
    auto add = [&actions](Kind kind, std::uint16_t frame = 0, std::string label = {}) {
      actions.push_back(TimelineAction{kind, frame, std::move(label)});
    };
    switch (code) {
      case swf::action::Stop:
        add(Kind::Stop);
        break;
      case swf::action::Play:
        add(Kind::Play);
        break;
      case swf::action::NextFrame:
        add(Kind::NextFrame);
        break;
      case swf::action::PrevFrame:
        add(Kind::PrevFrame);
        break;
      case swf::action::GotoFrame:
        if (payload.size() >= 2) {
          add(Kind::GotoFrame, static_cast<std::uint16_t>(payload[0] | payload[1] << 8));
        }
        break;
      case swf::action::GoToLabel: {
        const auto nul = std::find(payload.begin(), payload.end(), std::uint8_t{0});
        add(Kind::GotoLabel, 0, std::string(payload.begin(), nul));
        break;
      }
      default:
        break;
    }
  }
  return actions;
}

std::vector<FrameScript> BuildFrameScripts(const LoadResult& result, std::size_t from) {
  std::vector<FrameScript> scripts;
  for (std::size_t i = from; i < result.frames.size(); ++i) {
    const FrameIndex& frame = result.frames[i];
    FrameScript script;
    script.label = frame.label;
    for (const TagRef& tag : frame.tags) {
      if (script.actions.size() >= kMaxFrameActions) break;
      if (tag.code != swf::tag::DoAction) continue;
      auto actions = ParseTimelineActions(result.TagBody(tag), kMaxFrameActions - script.actions.size());
      script.actions.insert(script.actions.end(), std::make_move_iterator(actions.begin()),
                            std::make_move_iterator(actions.end()));
    }
    scripts.push_back(std::move(script));
  }
  return scripts;
}
