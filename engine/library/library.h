#pragma once
// The characters one loaded movie defines, by id. A definition enters when the
// timeline reaches its tag; its bytes stay in the movie, which the library keeps.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/library/timeline_def.h"

namespace engine {

enum class CharacterKind { Shape, MorphShape, Bitmap, Font, Text, EditText, Button, Sprite, Sound, Video, Binary };

// The kind a defining tag makes, or nullopt for tags that define nothing.
std::optional<CharacterKind> KindOfDefinition(std::uint16_t code);

struct Character {
  std::uint16_t id = 0;
  CharacterKind kind = CharacterKind::Shape;
  std::uint16_t code = 0;                       // the defining tag
  std::span<const std::uint8_t> contents;       // the defining tag's contents, id included
  std::shared_ptr<const TimelineDef> timeline;  // sprites
};

// Where a movie came from, for scripts: its SWF version, URL and size.
struct MovieInfo {
  int version = 0;  // 0: the player's root movie (the context has it)
  std::string url;
  std::uint64_t bytesLoaded = 0, bytesTotal = 0;
};

class Library {
 public:
  // `keepAlive` owns the bytes every definition points into.
  explicit Library(std::shared_ptr<const void> keepAlive = {}) : keepAlive_(std::move(keepAlive)) {}

  // Takes a defining tag. Returns false (and defines nothing) when the tag is
  // malformed or its id is taken: the first definition of an id wins.
  bool Define(std::uint16_t code, std::span<const std::uint8_t> contents, std::uint32_t offsetInBytes,
              std::span<const std::uint8_t> bytes);
  const Character* Find(std::uint16_t id) const;
  std::size_t Size() const { return characters_.size(); }
  // Every character defined so far, in no particular order.
  template <class F>
  void ForEach(F&& visit) const {
    for (const auto& [id, character] : characters_) visit(character);
  }

  // ExportAssets names; lookups ignore case, as scripts' attachMovie does.
  void Export(std::uint16_t id, std::string_view name);
  const Character* FindExport(std::string_view name) const;
  void Import(std::string_view url, std::uint16_t id, std::string_view name);

  // JPEGTables shared by DefineBits.
  void SetJpegTables(std::span<const std::uint8_t> tables) { jpegTables_ = tables; }
  std::span<const std::uint8_t> JpegTables() const { return jpegTables_; }

  // DefineButtonCxform / DefineScalingGrid / DefineFontInfo and the like name a
  // character they add to; they are kept by that id and tag code.
  void AddAttachment(std::uint16_t code, std::span<const std::uint8_t> contents);
  std::span<const std::uint8_t> Attachment(std::uint16_t id, std::uint16_t code) const;

  // VideoFrame tags as the timeline reaches them: a stream's packets by frame
  // number (the first packet for a number wins). Null when the stream has none.
  void AddVideoFrame(std::uint16_t streamId, std::uint16_t frame, std::span<const std::uint8_t> packet);
  using VideoPackets = std::map<std::uint16_t, std::span<const std::uint8_t>>;
  const VideoPackets* VideoFrames(std::uint16_t streamId) const;

  struct Imported {
    std::string url, name;
  };
  const std::unordered_map<std::uint16_t, Imported>& Imports() const { return imports_; }

  // Marks a sprite's DoInitAction as run in this movie: true the first time.
  bool MarkInitActionRun(std::uint16_t sprite) { return initActionsDone_.insert(sprite).second; }

  const MovieInfo& Info() const { return info_; }
  void SetInfo(MovieInfo info) { info_ = std::move(info); }

 private:
  std::shared_ptr<const void> keepAlive_;
  MovieInfo info_;
  std::unordered_map<std::uint16_t, Character> characters_;
  std::unordered_map<std::string, std::uint16_t> exports_;  // lower-case name -> id
  std::unordered_map<std::uint16_t, Imported> imports_;
  std::unordered_map<std::uint32_t, std::span<const std::uint8_t>> attachments_;  // id << 16 | code
  std::span<const std::uint8_t> jpegTables_;
  std::unordered_map<std::uint16_t, VideoPackets> videoFrames_;
  std::unordered_set<std::uint16_t> initActionsDone_;
};

}  // namespace engine
