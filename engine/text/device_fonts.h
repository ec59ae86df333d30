#pragma once
// Device fonts: the system's fonts standing in for the names a movie asks for
// (`_sans`, `_serif`, `_typewriter`, or a font name it does not embed). Names
// map to DejaVu Sans, DejaVu Serif and DejaVu Sans Mono through fontconfig;
// with an override family, that one family (regular) stands for every name.
// Outlines and metrics come from FreeType, converted once per glyph into SWF
// glyph shapes so device text draws on the same path as embedded text.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/text/font.h"

namespace engine::text {

class DeviceFonts {
 public:
  explicit DeviceFonts(std::string overrideFamily = {});
  ~DeviceFonts();
  DeviceFonts(const DeviceFonts&) = delete;
  DeviceFonts& operator=(const DeviceFonts&) = delete;

  // The face standing for a device font name; nullptr only when no font can
  // be found at all (one line on stderr then).
  std::shared_ptr<const Font> Face(std::string_view name, bool bold = false, bool italic = false);
  // The fontconfig family a device font name maps to.
  std::string FamilyFor(std::string_view name) const;
  const std::string& OverrideFamily() const { return override_; }

  // FreeType and fontconfig, shared with the faces so that a face may outlive this object.
  struct Library;

 private:
  std::string override_;
  std::shared_ptr<Library> lib_;
  std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<const Font>> byRequest_;
  std::map<std::pair<std::string, int>, std::shared_ptr<const Font>> byFile_;
  bool warned_ = false;
};

}  // namespace engine::text
