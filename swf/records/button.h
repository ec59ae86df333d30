#pragma once
// Button definitions: DefineButton (records and one action block run on
// release) and DefineButton2 (records with colour transforms, filters and
// blend modes, and action blocks with the transitions and key that run them),
// and DefineButtonCxform. Pure data with their readers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "swf/records/filter.h"
#include "swf/records/geometry.h"

namespace swf {

// Which states a button record shows in.
namespace button_state {
constexpr std::uint8_t Up = 1, Over = 2, Down = 4, HitTest = 8;
}

struct ButtonRecord {
  std::uint8_t states = 0;  // button_state bits
  std::uint16_t characterId = 0;
  std::uint16_t depth = 0;
  Matrix matrix;
  ColorTransform cxform;                  // DefineButton2; DefineButtonCxform for DefineButton
  std::span<const std::uint8_t> filters;  // the FILTERLIST as stored (DefineButton2), read with ReadFilterList
  std::uint8_t blendMode = 0;
};

// The transitions that run a condition's actions (bits as stored, the first
// byte's most significant bit being IdleToOverDown).
namespace button_condition {
constexpr std::uint16_t IdleToOverUp = 1 << 0, OverUpToIdle = 1 << 1, OverUpToOverDown = 1 << 2,
                        OverDownToOverUp = 1 << 3, OverDownToOutDown = 1 << 4, OutDownToOverDown = 1 << 5,
                        OutDownToIdle = 1 << 6, IdleToOverDown = 1 << 7, OverDownToIdle = 1 << 8;
}

struct ButtonAction {
  std::uint16_t conditions = 0;           // button_condition bits
  std::uint8_t keyCode = 0;               // 0: none; 1..19 special keys, 32..126 ASCII
  std::span<const std::uint8_t> actions;  // the action records, up to and including their end
};

struct Button {
  std::uint16_t id = 0;
  int version = 1;  // DefineButton 1 or 2
  bool trackAsMenu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;
};

// `tagCode` is DefineButton or DefineButton2; `body` starts with the id.
// Action blocks point into `body`. Nothing (with `error`) when the records
// run past the end; a damaged action list keeps the blocks read before it.
std::optional<Button> ReadDefineButton(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                       std::string* error = nullptr);
// DefineButtonCxform: the button id and the one colour transform for its records.
struct ButtonCxform {
  std::uint16_t buttonId = 0;
  ColorTransform cxform;
};
std::optional<ButtonCxform> ReadDefineButtonCxform(std::span<const std::uint8_t> body);

}  // namespace swf
