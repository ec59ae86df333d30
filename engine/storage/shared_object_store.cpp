#include "engine/storage/shared_object_store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

#include "engine/storage/store_format.h"
#include "platform/files/atomic_file.h"

namespace engine::storage {

namespace {

constexpr std::string_view kForbiddenInName = " ~%&\\;:\"',<>?#";
constexpr std::string_view kSuffix = ".sol";

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(sep, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// One folder or file name: bytes outside [A-Za-z0-9._-] as %XX; "." and ".."
// and names ending in the store suffix get their dots encoded too, so no
// segment can climb out or collide with a stored file.
std::string EncodeSegment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool encodeDots = segment == "." || segment == ".." || EndsWithNoCase(segment, kSuffix);
  std::string out;
  for (const char c : segment) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '_' || c == '-' || (c == '.' && !encodeDots)) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out.empty() ? "%" : out;
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || kForbiddenInName.find(c) != std::string_view::npos) return false;
  for (const std::string_view part : Split(name, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// "/a/b/" -> "/a/b"; "" -> "/".
std::string NormalizePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::optional<SharedObjectKey> MakeSharedObjectKey(std::string_view movieUrl, std::string_view name,
                                                   std::optional<std::string_view> localPath) {
  if (!ValidName(name)) return std::nullopt;
  SharedObjectKey key;
  key.name = std::string(name);
  std::string_view rest = movieUrl;
  key.domain = "localhost";
  if (StartsWithNoCase(rest, "file://")) {
    rest.remove_prefix(7);
  } else if (StartsWithNoCase(rest, "http://") || StartsWithNoCase(rest, "https://")) {
    rest.remove_prefix(rest.find("//") + 2);
    const std::size_t slash = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, slash);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    authority = authority.substr(0, authority.find(':'));
    key.domain.clear();
    for (const char c : authority) key.domain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key.domain.empty()) return std::nullopt;
    rest.remove_prefix(slash);
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::string moviePath = NormalizePath(std::string(rest));
  if (!localPath) {
    key.path = moviePath;
    return key;
  }
  const std::string wanted = NormalizePath(std::string(*localPath));
  const bool leading = wanted == "/" || moviePath == wanted ||
                       (moviePath.compare(0, wanted.size(), wanted) == 0 && moviePath[wanted.size()] == '/');
  if (!leading) return std::nullopt;
  key.path = wanted;
  return key;
}

SharedObjectStore::SharedObjectStore(std::filesystem::path root, std::size_t maxBytes, Warn warn)
    : root_(std::move(root)), maxBytes_(maxBytes), warn_(std::move(warn)) {}

void SharedObjectStore::Warning(const std::string& line) const {
  if (warn_) {
    warn_(line);
  } else {
    std::fprintf(stderr, "tavlo: %s\n", line.c_str());
  }
}

std::filesystem::path SharedObjectStore::FileFor(const SharedObjectKey& key) const {
  std::filesystem::path file = root_ / EncodeSegment(key.domain);
  for (const std::string_view part : Split(key.path, '/'))
    if (!part.empty()) file /= EncodeSegment(part);
  const auto parts = Split(key.name, '/');
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) file /= EncodeSegment(parts[i]);
  file /= EncodeSegment(parts.back()) + std::string(kSuffix);
  return file;
}

StoredValue SharedObjectStore::Load(const SharedObjectKey& key) const {
  const std::string path = FileFor(key).string();
  std::string bytes;
  const FileRead read = ReadWholeFile(path, bytes, maxBytes_);
  if (read == FileRead::Missing) return StoredValue::Object();
  if (read == FileRead::Error) {
    Warning("shared object " + path + " cannot be read; it starts empty");
    return StoredValue::Object();
  }
  if (read == FileRead::Ok) {
    auto value = DecodeStore(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (value && value->kind == StoredValue::Kind::Object) return std::move(*value);
  }
  const auto aside = MoveAside(path);
  Warning("shared object " + path + (read == FileRead::TooLarge ? " is too large" : " is damaged") +
          (aside ? "; kept it as " + *aside : "; could not move it aside") + " and started it empty");
  return StoredValue::Object();
}

SharedObjectStore::FlushResult SharedObjectStore::Flush(const SharedObjectKey& key, const StoredValue& data) const {
  if (data.members.empty()) return Clear(key) ? FlushResult::Ok : FlushResult::Failed;
  const auto bytes = EncodeStore(data);
  const std::filesystem::path file = FileFor(key);
  if (!bytes || bytes->size() > maxBytes_) {
    Warning("shared object " + file.string() + " not written: over " + std::to_string(maxBytes_) + " bytes or " +
            std::to_string(kStoreMaxDepth) + " levels deep");
    return FlushResult::TooLarge;
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec || !ReplaceFile(file.string(), *bytes)) {
    Warning("shared object " + file.string() + " could not be written");
    return FlushResult::Failed;
  }
  return FlushResult::Ok;
}

bool SharedObjectStore::Clear(const SharedObjectKey& key) const {
  std::error_code ec;
  std::filesystem::remove(FileFor(key), ec);
  return !ec;
}

std::size_t SharedObjectStore::SizeOf(const StoredValue& data) {
  if (data.members.empty()) return 0;
  const auto bytes = EncodeStore(data);
  return bytes ? bytes->size() : 0;
}

}  // namespace engine::storage
