#include "engine/display/edit_text.h"

#include <algorithm>
#include <cmath>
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

namespace {
double WholeTwips(double px) { return std::trunc(px * 20.0) / 20.0; }
}  // namespace

void EditText::SetX(double px) { DisplayObject::SetX(WholeTwips(px - model_->AutoSizeShift() / 20.0)); }

void EditText::SetY(double px) { DisplayObject::SetY(WholeTwips(px)); }

void EditText::SetWidth(double px) {
  const swf::Matrix& m = GetMatrix();
  if (!std::isfinite(px) || m.b != 0 || m.c != 0 || m.a == 0) return DisplayObject::SetWidth(px);
  swf::Rect r = model_->Bounds();
  r.xMax = r.xMin + static_cast<std::int32_t>(std::trunc(std::abs(px * 20.0 / m.a)));
  model_->SetBounds(r);
}

void EditText::SetHeight(double px) {
  const swf::Matrix& m = GetMatrix();
  if (!std::isfinite(px) || m.b != 0 || m.c != 0 || m.d == 0) return DisplayObject::SetHeight(px);
  swf::Rect r = model_->Bounds();
  r.yMax = r.yMin + static_cast<std::int32_t>(std::trunc(std::abs(px * 20.0 / m.d)));
  model_->SetBounds(r);
}

}  // namespace engine
