#include "platform/services/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/regular_file.h"
#include "platform/services/hash.h"
#include "platform/text.h"

// File format, one record per line:
//   TAVLOREG 1
//   K <hex of the key's UTF-8 path>                          a key without a default value
//   V <hex of the key's UTF-8 path> <type> <hex of value>    a key with one
//   END <16 hex digits: FNV-1a 64 of every byte before this line>
// The parse is strict: anything else is a damaged file.

namespace {

constexpr std::string_view kMagic = "TAVLOREG 1\n";

struct Value {
  std::uint32_t type = REG_NONE;
  std::string bytes;
};
struct Key {
  WString name;  // as first created
  std::optional<Value> value;
};
using Tree = std::map<std::string, Key>;  // folded UTF-8 path -> key

struct Root {
  std::uint32_t handle;
  std::u16string_view name, shortName;
};
constexpr Root kRoots[] = {
    {HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT", u"HKCR"},
    {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER", u"HKCU"},
    {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE", u"HKLM"},
};

char16_t FoldChar(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

WString Fold(std::u16string_view s) {
  WString out(s);
  for (auto& c : out) c = FoldChar(c);
  return out;
}

std::string FoldedKey(const WString& path) { return ToUtf8(Fold(path)); }

std::vector<WString> SplitPath(const WString& path) {
  std::vector<WString> parts;
  WString part;
  for (char16_t c : path) {
    if (c == u'\\') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

WString Join(WString base, const WString& sub) {
  for (const auto& part : SplitPath(sub)) {
    base += u'\\';
    base += part;
  }
  return base;
}

// Maps "HKCR\a\b" or "HKEY_CLASSES_ROOT\a\b" to the canonical "HKEY_CLASSES_ROOT\a\b".
std::optional<WString> CanonicalFullKey(const WString& fullKey) {
  auto parts = SplitPath(fullKey);
  if (parts.empty()) return std::nullopt;
  const WString first = Fold(parts.front());
  for (const auto& root : kRoots) {
    if (first == Fold(root.name) || first == Fold(root.shortName)) {
      WString path(root.name);
      for (std::size_t i = 1; i < parts.size(); ++i) path += u'\\' + parts[i];
      return path;
    }
  }
  return std::nullopt;
}

// Adds `path` and every key above it; true when something was added.
bool EnsureKey(Tree& tree, const WString& path) {
  bool added = false;
  WString prefix;
  for (const auto& part : SplitPath(path)) {
    if (!prefix.empty()) prefix += u'\\';
    prefix += part;
    if (tree.try_emplace(FoldedKey(prefix), Key{prefix, std::nullopt}).second) added = true;
  }
  return added;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unhex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string ChecksumText(std::string_view body) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Fnv1a64(body)));
  return buf;
}

std::string Serialize(const Tree& tree) {
  std::string out(kMagic);
  for (const auto& [folded, key] : tree) {
    const std::string name = Hex(ToUtf8(key.name));
    if (key.value) {
      out += "V " + name + ' ' + std::to_string(key.value->type) + ' ' + Hex(key.value->bytes) + '\n';
    } else {
      out += "K " + name + '\n';
    }
  }
  return out + "END " + ChecksumText(out) + '\n';
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ' ') {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

std::optional<std::uint32_t> ParseType(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 0xFFFFFFFFull || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

// nullopt when `bytes` is not a well-formed registry file.
std::optional<Tree> Parse(std::string_view bytes) {
  if (bytes.substr(0, kMagic.size()) != kMagic || bytes.empty() || bytes.back() != '\n') return std::nullopt;
  const std::size_t endLine = bytes.rfind('\n', bytes.size() - 2) + 1;  // start of the last line
  if (endLine < kMagic.size()) return std::nullopt;
  const std::string_view body = bytes.substr(0, endLine);
  if (bytes.substr(endLine) != "END " + ChecksumText(body) + '\n') return std::nullopt;

  Tree tree;
  std::size_t pos = kMagic.size();
  while (pos < body.size()) {
    const std::size_t nl = body.find('\n', pos);
    const auto fields = SplitFields(body.substr(pos, nl - pos));
    pos = nl + 1;
    const bool hasValue = fields[0] == "V";
    if (!(hasValue && fields.size() == 4) && !(fields[0] == "K" && fields.size() == 2)) return std::nullopt;
    const auto name = Unhex(fields[1]);
    if (!name || name->empty()) return std::nullopt;
    Key key{FromUtf8(*name), std::nullopt};
    if (ToUtf8(key.name) != *name || SplitPath(key.name).empty()) return std::nullopt;
    if (hasValue) {
      const auto type = ParseType(fields[2]);
      auto value = Unhex(fields[3]);
      if (!type || !value) return std::nullopt;
      key.value = Value{*type, std::move(*value)};
    }
    if (!tree.emplace(FoldedKey(key.name), std::move(key)).second) return std::nullopt;
  }
  // A key's parents always exist, whatever wrote the file.
  std::vector<WString> names;
  for (const auto& [folded, key] : tree) names.push_back(key.name);
  for (const auto& name : names) EnsureKey(tree, name);
  return tree;
}

// Holds an exclusive flock on a lock file for its lifetime.
class FileLock {
 public:
  explicit FileLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The previous good copy of the registry file at `path`.
std::string PreviousPath(const std::string& path) { return path + ".previous"; }

constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

enum class FileState { kGood, kMissing, kDamaged, kUnreadable };

// Reads and parses one registry file. Anything but a regular file of at most
// kMaxFileBytes that parses is damaged.
FileState ReadTree(const std::string& path, std::string& bytes, Tree& tree) {
  switch (platform::ReadRegularFile(path, kMaxFileBytes, bytes)) {
    case platform::ReadOutcome::kMissing:
      return FileState::kMissing;
    case platform::ReadOutcome::kUnreadable:
      return FileState::kUnreadable;
    case platform::ReadOutcome::kNotRegular:
    case platform::ReadOutcome::kTooLarge:
      return FileState::kDamaged;
    case platform::ReadOutcome::kOk:
      break;
  }
  auto parsed = Parse(bytes);
  if (!parsed) return FileState::kDamaged;
  tree = std::move(*parsed);
  return FileState::kGood;
}

struct Loaded {
  Tree tree;
  std::optional<std::string> goodBytes;  // the current file's bytes when it is good
};

// Reads the registry file (the caller holds the lock). A missing file is an
// empty registry. A damaged one is kept aside and the previous good copy takes
// its place; only when that is missing or damaged too does the registry start
// empty. Each damaged file is reported once, as it is moved aside.
std::optional<Loaded> Load(const std::string& path) {
  Loaded loaded;
  std::string bytes;
  switch (ReadTree(path, bytes, loaded.tree)) {
    case FileState::kMissing:
      return loaded;
    case FileState::kUnreadable:
      return std::nullopt;
    case FileState::kGood:
      loaded.goodBytes = std::move(bytes);
      return loaded;
    case FileState::kDamaged:
      break;
  }
  const auto aside = MoveAside(path);
  if (!aside) return std::nullopt;  // never drop a damaged file we could not keep
  const std::string previous = PreviousPath(path);
  std::string previousBytes;
  Tree previousTree;
  switch (ReadTree(previous, previousBytes, previousTree)) {
    case FileState::kGood:
      std::fprintf(stderr, "tavlo: registry file was damaged; kept it as %s and went back to its previous copy\n",
                   aside->c_str());
      if (ReplaceFile(path, previousBytes)) loaded.goodBytes = std::move(previousBytes);
      loaded.tree = std::move(previousTree);
      return loaded;
    case FileState::kDamaged:
      if (const auto previousAside = MoveAside(previous)) {
        std::fprintf(stderr,
                     "tavlo: registry file and its previous copy were damaged; kept them as %s and %s and started "
                     "an empty registry\n",
                     aside->c_str(), previousAside->c_str());
        return Loaded{};
      }
      break;
    case FileState::kMissing:
    case FileState::kUnreadable:
      break;
  }
  std::fprintf(stderr, "tavlo: registry file was damaged; kept it as %s and started an empty registry\n",
               aside->c_str());
  return Loaded{};
}

// Runs `change(tree)` on the current file contents under the lock and writes
// the tree back when it reports a change. `change` returns {result, changed}.
template <class Change>
long Transact(const std::string& lockPath, const std::string& filePath, Change change) {
  FileLock lock(lockPath);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  auto loaded = Load(filePath);
  if (!loaded) return ERROR_ACCESS_DENIED;
  const auto [result, changed] = change(loaded->tree);
  if (!changed) return result;
  // The good file being replaced becomes the previous copy, the fallback for damage.
  if (loaded->goodBytes) ReplaceFile(PreviousPath(filePath), *loaded->goodBytes);
  if (!ReplaceFile(filePath, Serialize(loaded->tree))) return ERROR_ACCESS_DENIED;
  return result;
}

// A REG_SZ value: UTF-16LE with its zero terminator.
std::string EncodeText(const WString& text) { return ToUtf16Le(text).append(2, '\0'); }

}  // namespace

Registry::Registry(std::string hostRoot) : hostRoot_(std::move(hostRoot)) {
  while (hostRoot_.size() > 1 && hostRoot_.back() == '/') hostRoot_.pop_back();
}

std::optional<WString> Registry::KeyPath(std::uint32_t handle) const {
  for (const auto& root : kRoots) {
    if (root.handle == handle) return WString(root.name);
  }
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return std::nullopt;
  return it->second;
}

long Registry::CreateKey(std::uint32_t parent, const WString& subKey, std::uint32_t& handle) {
  if (fail_) return ERROR_ACCESS_DENIED;
  const auto parentPath = KeyPath(parent);
  if (!parentPath) return ERROR_INVALID_HANDLE;
  const WString path = Join(*parentPath, subKey);
  const long result = Transact(LockPath(), FilePath(), [&](Tree& tree) {
    return std::pair{ERROR_SUCCESS, EnsureKey(tree, path)};
  });
  if (result != ERROR_SUCCESS) return result;
  handle = nextHandle_++;
  handles_[handle] = path;
  return ERROR_SUCCESS;
}

long Registry::CloseKey(std::uint32_t handle) {
  return handles_.erase(handle) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

long Registry::QueryDefault(std::uint32_t handle, std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) {
  const auto path = KeyPath(handle);
  if (!path) return ERROR_INVALID_HANDLE;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  return Transact(LockPath(), FilePath(), [&](Tree& tree) {
    const auto it = tree.find(FoldedKey(*path));
    if (it == tree.end() || !it->second.value) return std::pair{ERROR_FILE_NOT_FOUND, false};
    const Value& value = *it->second.value;
    const auto needed = static_cast<std::uint32_t>(value.bytes.size());
    if (data) {
      if (*size < needed) {
        *size = needed;
        return std::pair{ERROR_MORE_DATA, false};
      }
      std::copy(value.bytes.begin(), value.bytes.end(), data);
    }
    if (size) *size = needed;
    if (type) *type = value.type;
    return std::pair{ERROR_SUCCESS, false};
  });
}

long Registry::SetDefault(std::uint32_t handle, std::uint32_t type, const std::uint8_t* data, std::uint32_t size) {
  const auto path = KeyPath(handle);
  if (!path) return ERROR_INVALID_HANDLE;
  if (!data && size != 0) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  return Transact(LockPath(), FilePath(), [&](Tree& tree) {
    EnsureKey(tree, *path);  // the key may have gone with a damaged file since it was opened
    tree[FoldedKey(*path)].value = Value{type, std::move(bytes)};
    return std::pair{ERROR_SUCCESS, true};
  });
}

std::optional<WString> Registry::GetDefaultText(const WString& fullKey) {
  const auto path = CanonicalFullKey(fullKey);
  if (!path) return std::nullopt;
  std::optional<WString> text;
  Transact(LockPath(), FilePath(), [&](Tree& tree) {
    const auto it = tree.find(FoldedKey(*path));
    if (it != tree.end() && it->second.value) text = FromUtf16Le(it->second.value->bytes);
    return std::pair{ERROR_SUCCESS, false};
  });
  return text;
}

void Registry::SetDefaultText(const WString& fullKey, const WString& text) {
  const auto path = CanonicalFullKey(fullKey);
  if (!path) return;
  Transact(LockPath(), FilePath(), [&](Tree& tree) {
    EnsureKey(tree, *path);
    tree[FoldedKey(*path)].value = Value{REG_SZ, EncodeText(text)};
    return std::pair{ERROR_SUCCESS, true};
  });
}

void Registry::Damage() {
  FileLock lock(LockPath());
  ReplaceFile(FilePath(), std::string_view("this is not a registry\n\xff\xfe\0\x01", 27));
}
