#pragma once
// The device's registry: a small tree of keys, each with an optional default
// (unnamed) value of raw bytes. It lives in one file under the device root,
// registry.dat, replaced atomically on every change and read-modify-written
// under an exclusive lock on registry.lock, so several processes sharing one
// device root never lose each other's writes. Key names are paths separated by
// '\', compared with ASCII letters folded to lower case. Each replace keeps
// the file it replaces as registry.dat.previous; a damaged registry.dat (also a
// FIFO, a device or a file over 16 MiB in its place) is kept aside as
// registry.dat.damaged-<n> and the previous copy takes its place, said once on
// stderr; only when both are damaged does the registry start empty.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/types.h"

namespace platform {
class Simulation;
}

constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000;
constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001;
constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_MORE_DATA = 234;

constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;

class Registry {
 public:
  explicit Registry(std::string hostRoot);

  // Opens or creates parent\subKey, creating intermediate keys. `parent` is a
  // predefined root (HKEY_CLASSES_ROOT, ...) or a handle from CreateKey. On
  // success `handle` is a new non-zero handle. ERROR_ACCESS_DENIED when a
  // simulation made it fail or the registry file cannot be written; ERROR_INVALID_HANDLE for an
  // unknown parent.
  long CreateKey(std::uint32_t parent, const WString& subKey, std::uint32_t& handle);
  long CloseKey(std::uint32_t handle);

  // Reads the key's default value. ERROR_FILE_NOT_FOUND when it has none.
  // With `data` null only the size (in bytes) and type are reported. When the
  // value is larger than *size: ERROR_MORE_DATA and *size = the size needed.
  // Otherwise copies it and sets *size and *type (each optional).
  long QueryDefault(std::uint32_t handle, std::uint32_t* type, std::uint8_t* data, std::uint32_t* size);
  // Sets the key's default value to `size` bytes of `data`.
  long SetDefault(std::uint32_t handle, std::uint32_t type, const std::uint8_t* data, std::uint32_t size);

  // Convenience for tests and the simulator, by full key name ("HKCR\.swf",
  // "HKEY_CLASSES_ROOT\.swf"). Text is stored as UTF-16LE REG_SZ with its NUL.
  std::optional<WString> GetDefaultText(const WString& fullKey);
  void SetDefaultText(const WString& fullKey, const WString& text);

  // Host file names of the registry and of its lock.
  std::string FilePath() const { return hostRoot_ + "/registry.dat"; }
  std::string LockPath() const { return hostRoot_ + "/registry.lock"; }

 private:
  friend class platform::Simulation;
  // Overwrites the registry file with bytes that are not a registry.
  void Damage();

  bool fail_ = false;  // when set, CreateKey fails with ERROR_ACCESS_DENIED
  std::string hostRoot_;
  std::map<std::uint32_t, WString> handles_;  // open handle -> full key path
  std::uint32_t nextHandle_ = 1;

  std::optional<WString> KeyPath(std::uint32_t handle) const;
};
