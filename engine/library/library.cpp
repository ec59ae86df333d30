/*
 * Gathers one movie's definitions, export names, imports, attachment tags and video packets into
 * maps keyed by id or name, so later lookups need no rescan of tags. Each map keeps the first
 * entry for a key, and a repeat is dropped. A sprite is indexed once, when defined, into a shared
 * TimelineDef. The stored spans point into the movie's bytes rather than holding copies.
 */
#include "engine/library/library.h"

#include <cctype>
#include <cstdio>

#include "swf/tag_codes.h"
#include "swf/timeline_tags.h"

namespace engine {
namespace {

// Each byte goes through unsigned char, so bytes above 127 reach tolower as valid values.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<CharacterKind> KindOfDefinition(std::uint16_t code) {
  namespace tag = swf::tag;
  switch (code) {
    case tag::DefineShape:
    case tag::DefineShape2:
    case tag::DefineShape3:
    case tag::DefineShape4:
      return CharacterKind::Shape;
    case tag::DefineMorphShape:
    case tag::DefineMorphShape2:
      return CharacterKind::MorphShape;
    case tag::DefineBits:
    case tag::DefineBitsJPEG2:
    case tag::DefineBitsJPEG3:
    case tag::DefineBitsJPEG4:
    case tag::DefineBitsLossless:
    case tag::DefineBitsLossless2:
      return CharacterKind::Bitmap;
    case tag::DefineFont:
    case tag::DefineFont2:
    case tag::DefineFont3:
    case tag::DefineFont4:
      return CharacterKind::Font;
    case tag::DefineText:
    case tag::DefineText2:
      return CharacterKind::Text;
    case tag::DefineEditText:
      return CharacterKind::EditText;
    case tag::DefineButton:
    case tag::DefineButton2:
      return CharacterKind::Button;
    case tag::DefineSprite:
      return CharacterKind::Sprite;
    case tag::DefineSound:
      return CharacterKind::Sound;
    case tag::DefineVideoStream:
      return CharacterKind::Video;
    case tag::DefineBinaryData:
      return CharacterKind::Binary;
    default:
      return std::nullopt;
  }
}

bool Library::Define(std::uint16_t code, std::span<const std::uint8_t> contents, std::uint32_t offsetInBytes,
                     std::span<const std::uint8_t> bytes) {
  const auto kind = KindOfDefinition(code);
  // The id is read from the contents, so contents shorter than two bytes cannot hold one.
  if (!kind || contents.size() < 2) return false;
  const std::uint16_t id = swf::DefinedCharacterId(contents);
  if (characters_.contains(id)) return false;
  Character c{id, *kind, code, contents, nullptr};
  if (*kind == CharacterKind::Sprite) {
    // A sprite whose tags cannot be indexed is not defined at all; a truncated one is kept with
    // the frames that were found, and a warning is printed.
    auto index = swf::IndexSprite(contents, offsetInBytes);
    if (!index) return false;
    if (index->truncated) std::fprintf(stderr, "tavlo: sprite %u: a tag runs past its end\n", id);
    // The frames its tags hold count, whatever the header says; one that
    // ends without an End tag, or with tags after its last ShowFrame, stops
    // on its last frame instead of looping.
    auto timeline = std::make_shared<TimelineDef>(static_cast<int>(index->frames.size()));
    // The count passed is the number of indexed frames, and TimelineDef turns 0 into 1, so a
    // sprite with no frames still has one frame.
    for (const FrameIndex& frame : index->frames) timeline->AddFrame(frame, bytes);
    timeline->SetComplete();
    timeline->SetLoops(index->ended && !index->lastFrameOpen);
    c.timeline = std::move(timeline);
  }
  characters_.emplace(id, std::move(c));
  return true;
}

const Character* Library::Find(std::uint16_t id) const {
  auto it = characters_.find(id);
  // The pointer stays valid as more characters are added, because unordered_map does not move its
  // elements when it rehashes.
  return it == characters_.end() ? nullptr : &it->second;
}

void Library::Export(std::uint16_t id, std::string_view name) { exports_.try_emplace(Lower(name), id); }

const Character* Library::FindExport(std::string_view name) const {
  auto it = exports_.find(Lower(name));
  return it == exports_.end() ? nullptr : Find(it->second);
}

void Library::Import(std::string_view url, std::uint16_t id, std::string_view name) {
  imports_.try_emplace(id, Imported{std::string(url), std::string(name)});
}

void Library::AddAttachment(std::uint16_t code, std::span<const std::uint8_t> contents) {
  if (contents.size() < 2) return;
  // The key holds the id in the upper 16 bits and the tag code in the lower 16: id 5 with code 34
  // gives 0x00050022, so one id keeps one attachment per tag code.
  attachments_.try_emplace(static_cast<std::uint32_t>(swf::DefinedCharacterId(contents)) << 16 | code, contents);
}

std::span<const std::uint8_t> Library::Attachment(std::uint16_t id, std::uint16_t code) const {
  auto it = attachments_.find(static_cast<std::uint32_t>(id) << 16 | code);
  return it == attachments_.end() ? std::span<const std::uint8_t>() : it->second;
}

void Library::AddVideoFrame(std::uint16_t streamId, std::uint16_t frame, std::span<const std::uint8_t> packet) {
  // operator[] creates the stream's map on its first packet, so VideoFrames returns non-null for
  // that stream from then on.
  videoFrames_[streamId].try_emplace(frame, packet);
}

const Library::VideoPackets* Library::VideoFrames(std::uint16_t streamId) const {
  auto it = videoFrames_.find(streamId);
  return it == videoFrames_.end() ? nullptr : &it->second;
}

}  // namespace engine
