// BitmapData.loadBitmap: a bitmap character exported by the root movie, decoded.
#include <string>

#include "engine/bitmaps/bitmap_tags.h"
#include "engine/display/movie_clip.h"
#include "engine/script/script_runner.h"

namespace engine::script {

std::optional<render::Bitmap> ScriptRunner::LibraryBitmap(std::string_view name) {
  MovieClip* root = stage_.Root();
  if (!root) return std::nullopt;
  const Library& library = root->GetLibrary();
  const Character* character = library.FindExport(name);
  if (!character || character->kind != CharacterKind::Bitmap) return std::nullopt;
  std::string error;
  auto decoded = bitmaps::DecodeBitmapTag(character->code, character->contents, library.JpegTables(), &error);
  if (!decoded) return std::nullopt;
  return std::move(decoded->bitmap);
}

}  // namespace engine::script
