/*
 * Turns a library character into the display object of its kind, handing edit fields, videos,
 * buttons and sprites the library as well, and edit fields, buttons and sprites the context.
 * Fonts, sounds and binary data give null, as does a sprite without a timeline or a kind outside
 * the switch. An edit field bound to a variable is also queued on the context so its value is tied
 * to the variable before the next script runs.
 */
#include "engine/display/display_factory.h"

#include "engine/display/bitmap.h"
#include "engine/display/button.h"
#include "engine/display/edit_text.h"
#include "engine/display/morph_shape.h"
#include "engine/display/movie_clip.h"
#include "engine/display/shape.h"
#include "engine/display/static_text.h"
#include "engine/display/video.h"

namespace engine {

std::shared_ptr<DisplayObject> CreateDisplayObject(const Character& character, Context& context,
                                                   const std::shared_ptr<Library>& library) {
  switch (character.kind) {
    case CharacterKind::Shape:
      return std::make_shared<Shape>(character);
    case CharacterKind::MorphShape:
      return std::make_shared<MorphShape>(character);
    case CharacterKind::Bitmap:
      return std::make_shared<Bitmap>(character);
    case CharacterKind::Text:
      return std::make_shared<StaticText>(character);
    case CharacterKind::EditText: {
      auto field = std::make_shared<EditText>(character, context, library);
      // A bound field takes its variable's value (or gives it its text) before the next script runs.
      if (!field->VariableName().empty()) context.fieldsToBind.push_back(field);
      return field;
    }
    case CharacterKind::Video:
      return std::make_shared<Video>(character, library);
    case CharacterKind::Button:
      return std::make_shared<Button>(character, context, library);
    case CharacterKind::Sprite:
      // A sprite without a timeline cannot be placed, and is treated like the kinds that have no
      // display object.
      if (!character.timeline) return nullptr;
      return std::make_shared<MovieClip>(context, library, character.timeline, &character);
    case CharacterKind::Font:
    case CharacterKind::Sound:
    case CharacterKind::Binary:
      return nullptr;
  }
  // Reached only for a kind value none of the cases name.
  return nullptr;
}

}  // namespace engine
