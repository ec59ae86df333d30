#pragma once
// How the stage is laid on the view for each scale mode: view = stage * scale + offset,
// both in pixels, stage coordinates measured from the stage's top-left corner.

namespace engine {

enum class ScaleMode { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

// Where the stage sits on an axis of the view it does not fill exactly:
// -1 at the left (top) edge, 0 centred, 1 at the right (bottom) edge (Stage.align).
struct StageAlign {
  int x = 0, y = 0;
  bool operator==(const StageAlign&) const = default;
};

struct StageMapping {
  double scaleX = 1, scaleY = 1;
  double offsetX = 0, offsetY = 0;
  bool operator==(const StageMapping&) const = default;
};

// ShowAll: uniform scale so the whole stage fits, centred (letterboxed).
// NoBorder: uniform scale so the stage fills the view, centred, cropped.
// ExactFit: each axis scaled to the view on its own.
// NoScale: scale 1, centred.
// A stage or view with no area maps at scale 1, centred. `align` moves the
// stage from the centre to the edges it names.
StageMapping ComputeStageMapping(ScaleMode mode, double stageW, double stageH, double viewW, double viewH,
                                 StageAlign align = {});

}  // namespace engine
