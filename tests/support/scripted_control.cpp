#include "tests/support/scripted_control.h"

std::string DispatchName(std::int32_t id) {
  switch (id) {
    case dispid::ReadyState:
      return "ReadyState";
    case dispid::Movie:
      return "Movie";
    case dispid::FrameNum:
      return "FrameNum";
    case dispid::Play:
      return "Play";
    case dispid::Stop:
      return "Stop";
    case dispid::Rewind:
      return "Rewind";
    case dispid::ScaleMode:
      return "ScaleMode";
    case dispid::TotalFrames:
      return "TotalFrames";
    case dispid::Playing:
      return "Playing";
    case dispid::Menu:
      return "Menu";
    case dispid::Quality2:
      return "Quality2";
    case dispid::TSetProperty:
      return "TSetProperty";
    case dispid::TSetPropertyNum:
      return "TSetPropertyNum";
    default:
      return "";
  }
}

Variant ScriptedControl::Invoke(std::int32_t id, InvokeKind kind, std::span<const Variant> args) {
  const std::string name = DispatchName(id);
  if (name.empty()) return {};
  ScriptedState& s = *state_;
  switch (kind) {
    case InvokeKind::Get: {
      ++s.calls["get:" + name];
      auto it = s.properties.find(name);
      return it == s.properties.end() ? Variant{} : it->second;
    }
    case InvokeKind::Put:
      ++s.calls["put:" + name];
      if (!args.empty()) {
        s.properties[name] = args[0];
        s.log[name].push_back({args[0]});
      }
      return {};
    case InvokeKind::Method:
      ++s.calls["call:" + name];
      s.log[name].emplace_back(args.begin(), args.end());
      if (id == dispid::Play) s.properties["Playing"] = true;
      if (id == dispid::Stop) s.properties["Playing"] = false;
      if (id == dispid::Rewind) s.properties["FrameNum"] = std::int32_t{0};
      if ((id == dispid::TSetProperty || id == dispid::TSetPropertyNum) && args.size() == 3 &&
          VariantToText(args[0]) == u"_root") {
        s.root[VariantToInt(args[1])] = args[2];
      }
      return {};
  }
  return {};
}

ControlFactory ScriptedControlFactory(std::shared_ptr<ScriptedState> state) {
  return [state](ControlSite&) -> std::unique_ptr<DispatchControl> {
    ++state->created;
    return std::make_unique<ScriptedControl>(state);
  };
}
