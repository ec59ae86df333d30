#pragma once
// Where SharedObject.getLocal keeps its data: one file per movie domain, path
// and name under a folder of the device root, replaced atomically on flush.
// A file that does not read back is moved aside with one warning and the
// object starts empty.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/stored_value.h"

namespace engine::storage {

// What getLocal(name, localPath) names, for a movie at some URL.
struct SharedObjectKey {
  std::string domain;  // "localhost" for local movies, else the host in lower case
  std::string path;    // the movie's path or the localPath given, "/"-separated
  std::string name;    // may hold '/' (sub-folders)
  bool operator==(const SharedObjectKey&) const = default;
};

// Empty when the name is not one getLocal accepts (empty; a space or one of
// ~ % & \ ; : " ' , < > ? #; an empty, "." or ".." part) or when localPath is
// not "/" or a leading part of the movie's path. Without localPath the
// movie's whole path (file name included) is used.
std::optional<SharedObjectKey> MakeSharedObjectKey(std::string_view movieUrl, std::string_view name,
                                                   std::optional<std::string_view> localPath = std::nullopt);

// A stored object larger than this is neither written nor read.
inline constexpr std::size_t kStoreMaxBytes = 1u << 20;

class SharedObjectStore {
 public:
  using Warn = std::function<void(const std::string&)>;
  // `root`: the host folder that holds every stored object; `warn` gets the
  // lines for stderr (default: written there).
  explicit SharedObjectStore(std::filesystem::path root, std::size_t maxBytes = kStoreMaxBytes, Warn warn = {});

  std::filesystem::path FileFor(const SharedObjectKey& key) const;

  // The stored data (an Object); an empty Object when there is none or it is
  // damaged or too large (then moved aside, with one warning).
  StoredValue Load(const SharedObjectKey& key) const;

  enum class FlushResult { Ok, TooLarge, Failed };
  // Writes `data` (an Object); an Object without members removes the file.
  FlushResult Flush(const SharedObjectKey& key, const StoredValue& data) const;
  // Removes the stored file; true when none is left.
  bool Clear(const SharedObjectKey& key) const;

  // getSize(): the bytes `data` takes when stored; 0 for an object without members.
  static std::size_t SizeOf(const StoredValue& data);

 private:
  void Warning(const std::string& line) const;

  std::filesystem::path root_;
  std::size_t maxBytes_;
  Warn warn_;
};

}  // namespace engine::storage
