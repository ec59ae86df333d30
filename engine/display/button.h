#pragma once
// A button: up, over and down states of its own display objects, and a hit
// area that decides which state the pointer puts it in.
#include <memory>

#include "engine/context.h"
#include "engine/display/container.h"
#include "engine/library/library.h"

namespace engine {

class Button final : public Container {
 public:
  enum class State { Up, Over, Down };
  Button(const Character& character, Context& context, std::shared_ptr<Library> library);

  State CurrentState() const { return state_; }
  void SetState(State state);

 private:
  Context& context_;
  std::shared_ptr<Library> library_;
  State state_ = State::Up;
};

}  // namespace engine
