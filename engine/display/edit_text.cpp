#include "engine/display/edit_text.h"

#include <algorithm>
#include <cstdio>

#include "engine/display/movie_fonts.h"
#include "swf/records/text_reader.h"

namespace engine {

EditText::EditText(const Character& character, Context& context, const std::shared_ptr<Library>& library)
    : DisplayObject(Type::EditText, &character) {
  std::string error;
  auto def = swf::ReadDefineEditText(character.contents, &error);
  if (!def) {
    std::fprintf(stderr, "tavlo: text field %u shown empty: %s\n", character.id, error.c_str());
    def.emplace();
  }
  Build(*def, context, library);
}

EditText::EditText(const swf::EditText& def, Context& context, const std::shared_ptr<Library>& library)
    : DisplayObject(Type::EditText, nullptr) {
  Build(def, context, library);
}

void EditText::Build(const swf::EditText& definition, Context& context, const std::shared_ptr<Library>& library) {
  const swf::EditText* def = &definition;
  variable_ = def->variableName;
  text::DefinedFont font;
  text::FontResolver resolver = [](std::string_view, bool, bool, bool) -> std::shared_ptr<const text::Font> {
    return nullptr;
  };
  if (context.fonts) {
    if (def->fontId) {
      if (auto embedded = context.fonts->Embedded(library, *def->fontId)) {
        font.name = embedded->Name();
        font.bold = embedded->Record().flags.bold;
        font.italic = embedded->Record().flags.italic;
      }
    }
    resolver = context.fonts->ResolverFor(library);
  }
  model_ = std::make_unique<text::EditTextModel>(*def, font, context.swfVersion, std::move(resolver));
}

Bounds EditText::LocalBounds() const {
  // A field made with a negative size spans the other way from its origin.
  const swf::Rect& r = model_->Bounds();
  return Bounds{static_cast<double>(std::min(r.xMin, r.xMax)), static_cast<double>(std::min(r.yMin, r.yMax)),
                static_cast<double>(std::max(r.xMin, r.xMax)), static_cast<double>(std::max(r.yMin, r.yMax)), false};
}

double EditText::X() const { return DisplayObject::X() + model_->AutoSizeShift() / 20.0; }

void EditText::SetX(double px) { DisplayObject::SetX(px - model_->AutoSizeShift() / 20.0); }

}  // namespace engine
