/*
 * Reads the RECT that follows the two-byte character id and returns it unchanged in twips; fewer
 * than 3 bytes, a read past the end or inverted edges give empty bounds.
 */
#include "engine/display/defined_bounds.h"

#include "swf/records/geometry.h"
#include "swf/records/reader.h"

namespace engine {

Bounds DefinedBounds(const Character& character) {
  if (character.contents.size() < 3) return {};
  swf::Reader r(character.contents.subspan(2));
  const swf::Rect rect = swf::ReadRect(r);
  if (r.overrun() || rect.xMax < rect.xMin || rect.yMax < rect.yMin) return {};
  return Bounds{static_cast<double>(rect.xMin), static_cast<double>(rect.yMin), static_cast<double>(rect.xMax),
                static_cast<double>(rect.yMax), false};
}

}  // namespace engine
