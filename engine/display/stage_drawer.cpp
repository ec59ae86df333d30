/*
 * Draws the stage through the renderer each frame and keeps the renderer handles it needs. Per
 * movie library it caches character shapes, bitmaps and static texts; per object it caches
 * script-bitmap and video pictures and script drawings; it also holds the focus highlight and a
 * one-pixel square for rectangle masks. Draw walks _level0, then the upper levels. DrawObject
 * combines matrices and colour transforms down the tree and wraps each object in its script mask,
 * its blend or filter group and its scroll rectangle. DrawChildren opens and closes clip-depth
 * masks, and DrawLeaf turns the remaining objects into renderer calls. Caches are keyed by raw
 * address and confirmed with a weak pointer, and entries whose owner is gone are released at the
 * start of each Draw.
 */
#include "engine/display/stage_drawer.h"

#include <cstdio>

#include "engine/bitmaps/bitmap_tags.h"
#include "engine/display/button.h"
#include "engine/display/edit_text.h"
#include "engine/display/focus_highlight.h"
#include "engine/display/movie_clip.h"
#include "engine/display/script_bitmap.h"
#include "engine/display/video.h"
#include "engine/text/static_text.h"
#include "engine/text/text_draw.h"
#include "swf/records/shape_reader.h"
#include "swf/records/text_reader.h"

namespace engine {
namespace {

// setMask pairs clips; one that masks by clip depth keeps doing only that.
bool ScriptMaskApplies(const DisplayObject& mask, const DisplayObject& masked) {
  return mask.ClipDepth() == 0 && masked.ClipDepth() == 0;
}

}  // namespace

StageDrawer::StageDrawer(render::Renderer& renderer, MovieFonts& fonts)
    : renderer_(renderer), fonts_(fonts), glyphs_(renderer) {}

StageDrawer::~StageDrawer() { glyphs_.Forget(); }

void StageDrawer::ReleaseAll() {
  // Every renderer handle goes back to the renderer and every cache is emptied, so the next frame
  // registers everything again from scratch.
  for (auto& [key, entry] : movies_) Release(entry);
  movies_.clear();
  for (const auto& [key, picture] : pictures_)
    if (picture.handle) renderer_.Release(picture.handle);
  pictures_.clear();
  for (const auto& [key, drawn] : drawings_)
    if (drawn.handle) renderer_.Release(drawn.handle);
  drawings_.clear();
  if (highlight_.handle) renderer_.Release(highlight_.handle);
  highlight_.handle = {};
  if (pixelSquare_) renderer_.Release(pixelSquare_);
  pixelSquare_ = {};
  glyphs_.ReleaseAll();
}

void StageDrawer::Release(PerMovie& entry) {
  for (const auto& [id, h] : entry.shapes)
    if (h) renderer_.Release(h);
  for (const auto& [id, h] : entry.bitmaps)
    if (h) renderer_.Release(h);
  entry.shapes.clear();
  entry.bitmaps.clear();
  entry.texts.clear();
}

StageDrawer::PerMovie& StageDrawer::Entry(const std::shared_ptr<Library>& library) {
  PerMovie& entry = movies_[library.get()];
  // A movie that went away may have left its address to this one.
  if (entry.library.lock() != library) {
    // This frees the handles registered for the previous library, whose character ids mean
    // different things in the new one.
    Release(entry);
    entry.library = library;
  }
  return entry;
}

void StageDrawer::DropGoneMovies() {
  for (auto it = movies_.begin(); it != movies_.end();) {
    if (it->second.library.expired()) {
      Release(it->second);
      it = movies_.erase(it);
    } else {
      ++it;
    }
  }
}

void StageDrawer::DropGonePictures() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.object.expired()) {
      if (it->second.handle) renderer_.Release(it->second.handle);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void StageDrawer::DropGoneDrawings() {
  for (auto it = drawings_.begin(); it != drawings_.end();) {
    if (it->second.clip.expired()) {
      if (it->second.handle) renderer_.Release(it->second.handle);
      it = drawings_.erase(it);
    } else {
      ++it;
    }
  }
}

render::ShapeHandle StageDrawer::DrawingFor(MovieClip& clip) {
  const Drawing& drawing = clip.Graphics();
  DrawnShape& entry = drawings_[&clip];
  // A clip that went away may have left its address to this one.
  if (entry.clip.lock().get() != &clip) {
    if (entry.handle) renderer_.Release(entry.handle);
    // The entry is reset with an empty handle and serial 0, so the test below always registers the
    // new clip's drawing.
    entry = DrawnShape{clip.weak_from_this(), {}, 0};
  }
  // The drawing's serial changes when scripts draw, so a changed serial means the registered shape
  // is stale and must be rebuilt.
  if (!entry.handle || entry.serial != drawing.Serial()) {
    if (entry.handle) renderer_.Release(entry.handle);
    const std::shared_ptr<Library>& library = clip.SharedLibrary();
    entry.handle = renderer_.RegisterShape(drawing.AsShape(),
                                           [this, &library](std::uint16_t id) { return BitmapFor(library, id); });
    entry.serial = drawing.Serial();
  }
  return entry.handle;
}

render::BitmapHandle StageDrawer::PictureFor(ScriptBitmap& shown) {
  const render::Bitmap* picture = shown.Picture();
  // The generation plays the role of a serial: when it changes, the pixels are registered again.
  return CachedPicture(shown, picture, shown.Generation());
}

render::BitmapHandle StageDrawer::PictureFor(Video& video) {
  const render::Bitmap* picture = video.CurrentFrame();  // decodes the frame, so before the serial is read
  return CachedPicture(video, picture, video.PictureSerial());
}

render::BitmapHandle StageDrawer::CachedPicture(DisplayObject& object, const render::Bitmap* picture,
                                                std::uint32_t serial) {
  ShownPicture& entry = pictures_[&object];
  // An object that went away may have left its address to this one.
  if (entry.object.lock().get() != &object) {
    if (entry.handle) renderer_.Release(entry.handle);
    entry = ShownPicture{object.weak_from_this(), {}, 0};
  }
  // A disposed bitmap or a missing frame draws nothing; the entry stays bound to this object.
  if (!picture) return {};
  if (!entry.handle || entry.serial != serial) {
    if (entry.handle) renderer_.Release(entry.handle);
    entry.handle = renderer_.RegisterBitmap(*picture);
    entry.serial = serial;
  }
  return entry.handle;
}

void StageDrawer::DrawFocusHighlight(const Bounds& stageBounds) {
  const std::optional<Bounds> rect = FocusHighlightRect(stageBounds);
  if (!rect) return;
  const Bounds& r = *rect;
  const Bounds& old = highlight_.rect;
  // The shape is registered again only when the rectangle has moved or resized, so a steady focus
  // costs one registration.
  if (!highlight_.handle || old.xMin != r.xMin || old.yMin != r.yMin || old.xMax != r.xMax || old.yMax != r.yMax) {
    if (highlight_.handle) renderer_.Release(highlight_.handle);
    highlight_.handle = renderer_.RegisterShape(FocusHighlightDrawing(r).AsShape(), {});
    highlight_.rect = r;
  }
  renderer_.DrawShape(highlight_.handle, render::DrawParams{});
}

void StageDrawer::PushRectMask(const Bounds& rect, const swf::Matrix& matrix) {
  constexpr double kPixel = 20;  // twips
  if (!pixelSquare_) {
    Drawing d;
    d.BeginFill(swf::FillStyle{});
    d.MoveTo({0, 0});
    d.LineTo({kPixel, 0});
    d.LineTo({kPixel, kPixel});
    d.LineTo({0, kPixel});
    d.LineTo({0, 0});
    d.EndFill();
    // A 20-twip (one-pixel) square is registered once and reused for every rectangle mask.
    pixelSquare_ = renderer_.RegisterShape(d.AsShape(), {});
  }
  renderer_.PushMask();
  // The scale applies first, then the translation: a rectangle spanning 100 to 300 by 0 to 100
  // twips scales the square by 10 by 5, to 200 by 100 twips, and moves it to (100, 0).
  const swf::Matrix place = swf::Matrix::Translate(rect.xMin, rect.yMin) *
                            swf::Matrix::Scale((rect.xMax - rect.xMin) / kPixel, (rect.yMax - rect.yMin) / kPixel);
  renderer_.DrawShape(pixelSquare_, render::DrawParams{matrix * place, swf::ColorTransform{}});
  renderer_.ActivateMask();
}

render::ShapeHandle StageDrawer::ShapeFor(const std::shared_ptr<Library>& library, const Character& c) {
  PerMovie& entry = Entry(library);
  if (const auto it = entry.shapes.find(c.id); it != entry.shapes.end()) return it->second;
  const render::BitmapResolver bitmaps = [this, &library](std::uint16_t id) { return BitmapFor(library, id); };
  std::string error;
  render::ShapeHandle h;
  if (c.kind == CharacterKind::MorphShape) {
    if (auto morph = swf::ReadDefineMorphShape(c.code, c.contents, &error)) {
      h = renderer_.RegisterMorphShape(*morph, bitmaps);
    }
  } else if (auto shape = swf::ReadDefineShape(c.code, c.contents, &error)) {
    h = renderer_.RegisterShape(*shape, bitmaps);
  }
  // A failed read still stores a null handle, so the parse is not retried and the message is not
  // repeated every frame.
  if (!h) std::fprintf(stderr, "tavlo: shape %u not drawn: %s\n", c.id, error.c_str());
  entry.shapes[c.id] = h;
  return h;
}

render::BitmapHandle StageDrawer::BitmapFor(const std::shared_ptr<Library>& library, std::uint16_t id) {
  PerMovie& entry = Entry(library);
  if (const auto it = entry.bitmaps.find(id); it != entry.bitmaps.end()) return it->second;
  render::BitmapHandle h;
  // An id that is missing or is not a bitmap is cached as a null handle as well.
  const Character* c = library->Find(id);
  if (c && c->kind == CharacterKind::Bitmap) {
    std::string error;
    auto decoded = bitmaps::DecodeBitmapTag(c->code, c->contents, library->JpegTables(), &error);
    // A decode can report a message and still return a picture; the message is logged and the
    // picture is still used.
    if (!error.empty()) std::fprintf(stderr, "tavlo: bitmap %u: %s\n", id, error.c_str());
    if (decoded) h = renderer_.RegisterBitmap(std::move(decoded->bitmap));
  }
  entry.bitmaps[id] = h;
  return h;
}

const StageDrawer::StaticTextEntry* StageDrawer::TextFor(const std::shared_ptr<Library>& library, const Character& c) {
  PerMovie& entry = Entry(library);
  if (const auto it = entry.texts.find(c.id); it != entry.texts.end()) return it->second.get();
  std::string error;
  auto def = swf::ReadDefineText(c.code, c.contents, &error);
  std::unique_ptr<StaticTextEntry> text;
  if (def) {
    text = std::make_unique<StaticTextEntry>();
    // Glyphs are laid out once per text character, using the embedded fonts of this text's own
    // library.
    text->glyphs = text::LayOutStaticText(*def, [&](std::uint16_t font) { return fonts_.Embedded(library, font); });
    text->text = std::move(*def);
  } else {
    std::fprintf(stderr, "tavlo: text %u not drawn: %s\n", c.id, error.c_str());
  }
  auto& slot = entry.texts[c.id];
  // A text that failed to parse is cached as null, so TextFor returns null for it without
  // reparsing.
  slot = std::move(text);
  return slot.get();
}

void StageDrawer::Draw(const Stage& stage, const RenderView& view) {
  // Handles of movies, objects and clips that are gone are freed before any drawing, so the caches
  // do not grow with objects that have been removed.
  DropGoneMovies();
  DropGonePictures();
  DropGoneDrawings();
  render::FrameParams frame;
  frame.background = view.background;
  frame.quality = view.quality;
  frame.clip = view.clip;
  frame.stageToDevice = stage.ViewMatrix(view.width, view.height);
  // Low quality turns smoothing off for every bitmap; the other qualities leave it to each
  // bitmap's own setting.
  smoothBitmaps_ = view.quality != render::Quality::Low;
  renderer_.BeginFrame(frame);
  auto drawLevel = [&](MovieClip* level) {
    if (!level || !level->Visible()) return;
    const std::shared_ptr<Library>& library = level->SharedLibrary();
    // Each level starts from identity, so its only placement comes from the stage-to-device matrix
    // and its own content matrix.
    DrawObject(*level, Walk{&library, swf::Matrix{}, swf::ColorTransform{}, false});
  };
  // _level0 first, the higher levels over it.
  drawLevel(stage.Root());
  // The map is ordered by level number, so higher levels draw later and appear on top.
  for (const auto& [n, level] : stage.UpperLevels()) drawLevel(level.get());
  // The focus highlight lies over every level.
  if (view.focusHighlight) DrawFocusHighlight(*view.focusHighlight);
  renderer_.EndFrame();
}

void StageDrawer::DrawChildren(const Container& container, const Walk& walk) {
  std::vector<int> maskEnds;  // the last depth each open mask clips
  for (const auto& [depth, child] : container.ChildList()) {
    // Masks close as soon as the walk passes their clip depth. For example, a mask at depth 5 with
    // clip depth 8 clips depths 6 to 8 and is popped before depth 9 is drawn.
    while (!maskEnds.empty() && depth > maskEnds.back()) {
      renderer_.PopMask();
      maskEnds.pop_back();
    }
    // Inside a mask's own walk, a clip-depth child is drawn as plain coverage, because a mask
    // cannot open another mask.
    if (child->ClipDepth() != 0 && !walk.mask) {
      // A mask draws nothing itself: its coverage clips the depths up to its clip depth.
      renderer_.PushMask();
      Walk asMask = walk;
      asMask.mask = true;
      DrawObject(*child, asMask);
      renderer_.ActivateMask();
      maskEnds.push_back(child->ClipDepth());
      continue;
    }
    // Visibility is tested only after the clip-depth branch, so an invisible mask still clips the
    // depths it covers.
    if (!child->Visible()) continue;
    // A script's mask draws nothing itself.
    if (const DisplayObject* masked = child->MaskedObject(); masked && !walk.mask && ScriptMaskApplies(*child, *masked))
      continue;
    DrawObject(*child, walk);
  }
  // Any masks still open after the last child are closed here, leaving the renderer's mask stack
  // as it was on entry.
  for (std::size_t i = 0; i < maskEnds.size(); ++i) renderer_.PopMask();
}

void StageDrawer::DrawObject(DisplayObject& object, const Walk& parent) {
  // A mask set by a script clips the object with its coverage where it stands.
  DisplayObject* scriptMask = parent.mask ? nullptr : object.ScriptMask();
  if (scriptMask && !ScriptMaskApplies(*scriptMask, object)) scriptMask = nullptr;
  if (scriptMask) {
    renderer_.PushMask();
    const Container* maskParent = scriptMask->Parent();
    // The mask is drawn under its own parent's world matrix with no colour transform, so its
    // coverage sits where the mask clip stands and does not depend on the masked object's
    // transform.
    DrawObject(*scriptMask, Walk{parent.library, maskParent ? maskParent->WorldMatrix() : swf::Matrix{},
                                 swf::ColorTransform{}, true});
    renderer_.ActivateMask();
  }
  Walk walk = parent;
  // Matrices concatenate as the player keeps them: scale and skew in 16.16
  // fixed point, translations in whole twips.
  walk.matrix = FixedPointProduct(FixedPointMatrix(parent.matrix), FixedPointMatrix(object.ContentMatrix()));
  walk.cxform = parent.cxform * object.GetColorTransform();

  std::vector<swf::Filter> filters;
  if (!walk.mask) filters = object.FilterList();
  // While drawing mask coverage, filters and blend modes are ignored, because only the shape of
  // the coverage counts.
  const swf::BlendMode blend = walk.mask ? swf::BlendMode::Normal : swf::BlendModeFromByte(object.BlendMode());
  const bool group = blend != swf::BlendMode::Normal || !filters.empty();
  if (group) {
    render::GroupParams params;
    params.blend = blend;
    params.filters = filters;
    if (!filters.empty()) {
      const Bounds b = object.BoundsUnder(walk.matrix);
      // Filters are placed from the top-left corner of the object's bounds under the combined
      // matrix; empty bounds leave the origin unset.
      if (!b.empty) params.origin = swf::Point{b.xMin, b.yMin};
    }
    renderer_.BeginGroup(params);
  }
  // A scroll rectangle clips what the object shows to itself; within a
  // mask's coverage it only moves the content.
  const std::optional<Bounds>& scroll = walk.mask ? std::nullopt : object.ScrollRect();
  // Pushes and pops nest in the order script mask, group, scroll mask, and close in reverse at the
  // end.
  if (scroll) PushRectMask(*scroll, walk.matrix);

  if (MovieClip* clip = object.AsMovieClip()) {
    const std::shared_ptr<Library>& library = clip->SharedLibrary();
    // A clip or button switches the walk to its own library, so children of a loaded movie resolve
    // their ids against that movie.
    walk.library = &library;
    if (!clip->Graphics().Empty()) {
      // A script drawing goes under the clip's children because it is drawn before DrawChildren.
      if (const auto h = DrawingFor(*clip)) renderer_.DrawShape(h, render::DrawParams{walk.matrix, walk.cxform});
    }
    DrawChildren(*clip, walk);
  } else if (Button* button = object.AsButton()) {
    const std::shared_ptr<Library>& library = button->SharedLibrary();
    walk.library = &library;
    DrawChildren(*button, walk);
  } else if (Container* container = object.AsContainer()) {
    DrawChildren(*container, walk);
  } else {
    DrawLeaf(object, walk);
  }
  if (scroll) renderer_.PopMask();
  if (group) renderer_.EndGroup();
  if (scriptMask) renderer_.PopMask();
}

void StageDrawer::DrawLeaf(DisplayObject& object, const Walk& walk) {
  // Script bitmaps have no character and share the Bitmap type, so they must be caught here,
  // before the character check below would drop them.
  if (auto* shown = dynamic_cast<ScriptBitmap*>(&object)) {
    if (const auto h = PictureFor(*shown)) {
      render::DrawParams draw{walk.matrix, walk.cxform, 0, smoothBitmaps_ && shown->Smoothing()};
      renderer_.DrawBitmap(h, draw);
    }
    return;
  }
  if (object.GetType() == DisplayObject::Type::EditText) {
    // Fields made by scripts have no character behind them: they draw from their own model.
    render::DrawParams draw{walk.matrix, walk.cxform};
    draw.antialiased = smoothBitmaps_;
    static_cast<const EditText&>(object).Model().Draw(glyphs_, draw);
    return;
  }
  const Character* c = object.GetCharacter();
  // Any other leaf needs both a character and a library to resolve its id; without either it draws
  // nothing.
  if (!c || !walk.library || !*walk.library) return;
  const std::shared_ptr<Library>& library = *walk.library;
  render::DrawParams draw;
  draw.matrix = walk.matrix;
  draw.cxform = walk.cxform;
  // The ratio is passed to every draw; it matters only for morph shapes, which are registered as
  // morphs in ShapeFor.
  draw.ratio = object.Ratio();
  switch (object.GetType()) {
    case DisplayObject::Type::Shape:
    case DisplayObject::Type::MorphShape:
      if (const auto h = ShapeFor(library, *c)) renderer_.DrawShape(h, draw);
      break;
    case DisplayObject::Type::Bitmap:
      draw.smoothing = smoothBitmaps_;
      if (const auto h = BitmapFor(library, c->id)) renderer_.DrawBitmap(h, draw);
      break;
    case DisplayObject::Type::Text:
      if (const StaticTextEntry* text = TextFor(library, *c)) {
        text::DrawStaticText(glyphs_, text->text, text->glyphs, draw);
      }
      break;
    case DisplayObject::Type::EditText:  // drawn above
      break;
    case DisplayObject::Type::Video: {
      auto& video = static_cast<Video&>(object);
      const render::BitmapHandle h = PictureFor(video);
      const render::Bitmap* picture = video.CurrentFrame();
      if (!h || !picture || picture->width <= 0 || picture->height <= 0) break;
      // The picture fills the stream's own size, whatever size its frames were coded at.
      draw.matrix = walk.matrix * swf::Matrix::Scale(double(video.Width()) / picture->width,
                                                     double(video.Height()) / picture->height);
      draw.smoothing = smoothBitmaps_ && video.Smoothing();
      renderer_.DrawBitmap(h, draw);
      break;
    }
    case DisplayObject::Type::Button:
    case DisplayObject::Type::MovieClip:
      break;
  }
}

}  // namespace engine
