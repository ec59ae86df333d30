#pragma once
// The scripted control for tests: it keeps what it is given and nothing more.
// A put stores the value, Play sets Playing to true, Stop sets it to false,
// Rewind sets FrameNum to 0, a method records its arguments; a read of a
// property never given yields empty. Every call is recorded.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/control/dispatch.h"

struct ScriptedState {
  std::map<std::string, Variant> properties;                     // by member name
  std::map<std::int32_t, Variant> root;                          // last value per "_root" property index
  std::map<std::string, int> calls;                              // "get:Name", "put:Name", "call:Name"
  std::map<std::string, std::vector<std::vector<Variant>>> log;  // puts and method arguments by member name
  int created = 0;
};

// The member name of a dispatch id ("ReadyState", "Play", ...), or "" when unknown.
std::string DispatchName(std::int32_t dispatchId);

class ScriptedControl final : public DispatchControl {
 public:
  explicit ScriptedControl(std::shared_ptr<ScriptedState> state) : state_(std::move(state)) {}
  Variant Invoke(std::int32_t dispatchId, InvokeKind kind, std::span<const Variant> args) override;

 private:
  std::shared_ptr<ScriptedState> state_;
};

ControlFactory ScriptedControlFactory(std::shared_ptr<ScriptedState> state);
