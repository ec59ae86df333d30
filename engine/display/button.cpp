#include "engine/display/button.h"

namespace engine {

Button::Button(const Character& character, Context& context, std::shared_ptr<Library> library)
    : Container(Type::Button, &character), context_(context), library_(std::move(library)) {}

void Button::SetState(State state) { state_ = state; }

}  // namespace engine
