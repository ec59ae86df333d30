/*
 * Builds the tool bar's button images as filled polygons whose corners are fractions of the image,
 * 0 to 1 on each axis. Each ShapeImage is a list of such polygons, and the returned list follows
 * the tool bar's command order.
 */
#include "player/res/tool_images.h"

namespace {

using Polygon = std::vector<std::pair<float, float>>;

// Corners in the order (x0,y0), (x1,y0), (x1,y1), (x0,y1); Box(0.2, 0.2, 0.8, 0.8) is the stop
// square.
Polygon Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

}  // namespace

std::vector<ShapeImage> ToolBarImages() {
  const ShapeImage play{{{{0.25f, 0.1f}, {0.85f, 0.5f}, {0.25f, 0.9f}}}};
  const ShapeImage pause{{Box(0.2f, 0.15f, 0.42f, 0.85f), Box(0.58f, 0.15f, 0.8f, 0.85f)}};
  const ShapeImage stop{{Box(0.2f, 0.2f, 0.8f, 0.8f)}};
  // A speaker: its box and cone, and two sound bars.
  const ShapeImage volume{{{{0.1f, 0.35f}, {0.3f, 0.35f}, {0.55f, 0.1f}, {0.55f, 0.9f}, {0.3f, 0.65f}, {0.1f, 0.65f}},
                           Box(0.67f, 0.35f, 0.75f, 0.65f),
                           Box(0.83f, 0.2f, 0.91f, 0.8f)}};
  // Four corners pointing outwards.
  const ShapeImage fullScreen{
      {{{0.05f, 0.05f}, {0.4f, 0.05f}, {0.4f, 0.17f}, {0.17f, 0.17f}, {0.17f, 0.4f}, {0.05f, 0.4f}},
       {{0.95f, 0.05f}, {0.95f, 0.4f}, {0.83f, 0.4f}, {0.83f, 0.17f}, {0.6f, 0.17f}, {0.6f, 0.05f}},
       {{0.95f, 0.95f}, {0.6f, 0.95f}, {0.6f, 0.83f}, {0.83f, 0.83f}, {0.83f, 0.6f}, {0.95f, 0.6f}},
       {{0.05f, 0.95f}, {0.05f, 0.6f}, {0.17f, 0.6f}, {0.17f, 0.83f}, {0.4f, 0.83f}, {0.4f, 0.95f}}}};
  // A track with its thumb.
  const ShapeImage seek{{Box(0.05f, 0.45f, 0.95f, 0.55f), Box(0.55f, 0.2f, 0.7f, 0.8f)}};
  // Reordering this list pairs the images with the wrong commands.
  return {play, pause, stop, volume, fullScreen, seek};
}
