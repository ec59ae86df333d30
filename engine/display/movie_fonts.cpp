/*
 * Reads each loaded movie's embedded fonts on demand and caches them per library, and supplies
 * device fonts for names that have no embedded match. Embedded parses one DefineFont, with its
 * DefineFontInfo applied, and caches the result by id. EmbeddedByName searches a library's fonts
 * through that same cache. ResolverFor wraps both lookups in the callback that text fields use.
 * The per-movie cache is keyed by the library's address and checked against a weak pointer, so a
 * new library at a reused address starts with an empty cache.
 */
#include "engine/display/movie_fonts.h"

#include <algorithm>
#include <cstdio>

#include "swf/records/font_reader.h"
#include "swf/tag_codes.h"

namespace engine {
namespace {

std::shared_ptr<const text::EmbeddedFont> ReadFont(const Library& library, const Character& c) {
  std::string error;
  auto font = swf::ReadDefineFont(c.code, c.contents, &error);
  if (!font) {
    // A font that cannot be parsed yields null, and Embedded caches that null, so the message is
    // logged once per movie and font id.
    std::fprintf(stderr, "tavlo: font %u skipped: %s\n", c.id, error.c_str());
    return nullptr;
  }
  // DefineFontInfo gives a DefineFont its name, style and code table.
  for (const std::uint16_t code : {swf::tag::DefineFontInfo2, swf::tag::DefineFontInfo}) {
    // DefineFontInfo2 is tried first. The first info tag that is present is the only one used: the
    // loop breaks even when that tag fails to parse, and the font then keeps the fields from its
    // DefineFont.
    const auto info = library.Attachment(c.id, code);
    if (info.empty()) continue;
    if (auto read = swf::ReadDefineFontInfo(code, info)) {
      font->name = read->name;
      font->flags = read->flags;
      font->codes = read->codes;
    }
    break;
  }
  return std::make_shared<text::EmbeddedFont>(std::move(*font));
}

}  // namespace

MovieFonts::PerMovie& MovieFonts::Entry(const std::shared_ptr<Library>& library) {
  PerMovie& entry = movies_[library.get()];
  // A movie that went away may have left its address to this one.
  if (entry.library.expired() || entry.library.lock() != library) {
    // Resetting throws away fonts that belonged to the old library, so they are never handed out
    // for a different movie's ids.
    entry = PerMovie{};
    entry.library = library;
  }
  return entry;
}

std::shared_ptr<const text::EmbeddedFont> MovieFonts::Embedded(const std::shared_ptr<Library>& library,
                                                               std::uint16_t id) {
  if (!library) return nullptr;
  PerMovie& entry = Entry(library);
  if (const auto it = entry.byId.find(id); it != entry.byId.end()) return it->second;
  const Character* c = library->Find(id);
  // Only ids that are absent or not fonts return without caching; a later call after more tags
  // load can still find the font.
  if (!c || c->kind != CharacterKind::Font) return nullptr;  // not defined yet: ask again later
  auto font = ReadFont(*library, *c);
  entry.byId.emplace(id, font);
  return font;
}

std::shared_ptr<const text::EmbeddedFont> MovieFonts::EmbeddedByName(const std::shared_ptr<Library>& library,
                                                                     std::string_view name, bool bold, bool italic) {
  if (!library) return nullptr;
  std::vector<std::uint16_t> ids;
  library->ForEach([&](const Character& c) {
    if (c.kind == CharacterKind::Font) ids.push_back(c.id);
  });
  // Sorting makes "first" mean the lowest id. For example, with regular "Arial" at id 3 and bold
  // "Arial" at id 7, a bold request remembers id 3 as the fallback and returns id 7.
  std::sort(ids.begin(), ids.end());
  std::shared_ptr<const text::EmbeddedFont> any;
  for (std::uint16_t id : ids) {
    auto font = Embedded(library, id);
    if (!font || !font->HasGlyphs() || font->Name() != name) continue;
    const swf::FontFlags& f = font->Record().flags;
    if (f.bold == bold && f.italic == italic) return font;
    if (!any) any = font;
  }
  return any;
}

std::shared_ptr<const text::Font> MovieFonts::Device(std::string_view name, bool bold, bool italic) {
  // The device fonts are built on first use, so the override string is read at that moment.
  if (!device_) device_ = std::make_unique<text::DeviceFonts>(deviceOverride_);
  return device_->Face(name, bold, italic);
}

text::FontResolver MovieFonts::ResolverFor(const std::shared_ptr<Library>& library) {
  // Holding only a weak pointer keeps the resolver from keeping a movie alive; once the movie is
  // gone, lock() gives null and embedded lookups return null. `this` is captured, so the
  // MovieFonts must outlive the resolver.
  std::weak_ptr<Library> weak = library;
  return
      [this, weak](std::string_view name, bool bold, bool italic, bool embedded) -> std::shared_ptr<const text::Font> {
        if (embedded) return EmbeddedByName(weak.lock(), name, bold, italic);
        return Device(name, bold, italic);
      };
}

}  // namespace engine
