#pragma once
// The fonts text draws with: each loaded movie's embedded fonts (DefineFont
// 1-3 with DefineFontInfo applied), read once per movie and kept while the
// movie is, and the device fonts standing in for the names movies ask for.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/library/library.h"
#include "engine/text/device_fonts.h"
#include "engine/text/embedded_font.h"
#include "engine/text/layout.h"

namespace engine {

class MovieFonts {
 public:
  // `deviceOverride` is read when the device fonts are first needed: one
  // family for every device font, or empty for the usual mapping.
  explicit MovieFonts(const std::string& deviceOverride) : deviceOverride_(deviceOverride) {}

  // The embedded font with `id` in `library`; null when there is none or it is damaged.
  std::shared_ptr<const text::EmbeddedFont> Embedded(const std::shared_ptr<Library>& library, std::uint16_t id);
  // The first embedded font of `library` named `name` with glyphs (a bold or
  // italic face preferred when asked for); null when none.
  std::shared_ptr<const text::EmbeddedFont> EmbeddedByName(const std::shared_ptr<Library>& library,
                                                           std::string_view name, bool bold, bool italic);
  std::shared_ptr<const text::Font> Device(std::string_view name, bool bold, bool italic);
  // How text fields of `library` find their fonts.
  text::FontResolver ResolverFor(const std::shared_ptr<Library>& library);

 private:
  struct PerMovie {
    std::weak_ptr<Library> library;
    std::map<std::uint16_t, std::shared_ptr<const text::EmbeddedFont>> byId;  // null: not a usable font
    bool allRead = false;
  };
  PerMovie& Entry(const std::shared_ptr<Library>& library);
  void ReadAll(const std::shared_ptr<Library>& library, PerMovie& entry);

  const std::string& deviceOverride_;
  std::unique_ptr<text::DeviceFonts> device_;
  std::map<const Library*, PerMovie> movies_;
};

}  // namespace engine
