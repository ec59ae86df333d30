#include "apps/swfrun/picture.h"

#include "render_cairo/cairo_renderer.h"

namespace swfrun {

bool WritePicture(engine::Player& player, int width, int height, const std::string& path, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "cannot write " + path + ": the picture has no area";
    return false;
  }
  render::CairoRenderer renderer(width, height);
  player.Render(renderer, width, height);
  std::string why;
  const bool ok = render::WritePng(renderer.Pixels(), path, &why);
  player.ReleaseRenderer();
  if (!ok) error = "cannot write " + path + ": " + why;
  return ok;
}

}  // namespace swfrun
