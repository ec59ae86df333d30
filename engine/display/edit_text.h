#pragma once
// An instance of a DefineEditText character: a text field with its own text,
// formats and layout (the model scripts read and change, and drawing shows).
#include <memory>

#include "engine/context.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"
#include "engine/text/edit_text_model.h"

namespace engine {

class EditText final : public DisplayObject {
 public:
  // A definition that does not read gives an empty field of no size.
  EditText(const Character& character, Context& context, const std::shared_ptr<Library>& library);
  // A field a script makes (createTextField): no definition behind it.
  EditText(const swf::EditText& def, Context& context, const std::shared_ptr<Library>& library);

  text::EditTextModel& Model() { return *model_; }
  const text::EditTextModel& Model() const { return *model_; }
  // The variable the field shows ("" for none), as stored.
  const std::string& VariableName() const { return variable_; }
  void SetVariableName(std::string name) { variable_ = std::move(name); }
  // The variable's value the field last showed (so unchanged values are not laid out again).
  std::string& ShownVariableValue() { return shownValue_; }

  Bounds LocalBounds() const override;
  // _x counts where auto size moved the box: a field that grows to the left
  // (or both ways) moves left.
  double X() const override;
  // A field's position and box are whole twips (truncated); _width and
  // _height size its box rather than scale its text.
  void SetX(double px) override;
  void SetY(double px) override;
  void SetWidth(double px) override;
  void SetHeight(double px) override;

 private:
  void Build(const swf::EditText& def, Context& context, const std::shared_ptr<Library>& library);

  std::unique_ptr<text::EditTextModel> model_;
  std::string variable_;
  std::string shownValue_;
};

}  // namespace engine
