/*
 * Maps device paths onto the host folder under hostRoot_ and wraps host file calls with the
 * device's read-only marks. Every method resolves its path through HostPath first, so the
 * read-only marks, the write-open counts and the file calls all key on the same host string. A
 * mark covers a path and everything below it. Open (and so WriteAll), Delete and MoveAside consult
 * the marks, while ReadAll, Exists and ReadRegular do not.
 */
#include "platform/files/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/text.h"

namespace {

// Any mode containing 'w', 'a' or '+' can change the file, so "r+" counts as writing, just as "wb"
// and "ab" do.
bool IsWriteMode(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

// True when `path` is `base` or lies below it.
bool IsAtOrBelow(const std::string& path, const std::string& base) {
  if (path.size() < base.size() || path.compare(0, base.size(), base) != 0) return false;
  // The next-character test keeps "/root/ab" from counting as below "/root/a"; a base of "/"
  // covers every absolute path.
  return path.size() == base.size() || path[base.size()] == '/' || base == "/";
}

}  // namespace

FileSystem::FileSystem(std::string hostRoot) : hostRoot_(std::move(hostRoot)) {
  while (hostRoot_.size() > 1 && hostRoot_.back() == '/') hostRoot_.pop_back();
}

std::string FileSystem::HostPath(const WString& path) const {
  const std::string utf8 = ToUtf8(path);
  if (!utf8.empty() && utf8.front() == '/') return utf8;

  // A device path (or a relative one): split on either separator and resolve
  // "." and ".." lexically, never above the device root.
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    // A ".." at the root is dropped: "\a\..\..\b" leaves parts as [a], [], [], [b], giving
    // hostRoot_/b.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : utf8) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      part += c;
    }
  }
  flush();

  std::string out = hostRoot_;
  for (const auto& p : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += p;
  }
  return out;
}

FilePtr FileSystem::Open(const WString& path, const char* mode) {
  const std::string host = HostPath(path);
  if (IsWriteMode(mode)) {
    // Counted before the read-only check, so refused write attempts are counted too.
    ++writeOpens_[host];
    if (IsReadOnly(path)) return nullptr;
  }
  // A folder is not a file: the device opens only regular files.
  struct stat st {};
  if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
  return FilePtr(std::fopen(host.c_str(), mode));
}

bool FileSystem::Delete(const WString& path) {
  if (IsReadOnly(path)) return false;
  return ::unlink(HostPath(path).c_str()) == 0;
}

bool FileSystem::Exists(const WString& path) const { return ::access(HostPath(path).c_str(), F_OK) == 0; }

void FileSystem::SetReadOnly(const WString& path, bool readOnly) {
  const std::string host = HostPath(path);
  if (readOnly) {
    readOnly_.insert(host);
  } else {
    readOnly_.erase(host);
  }
}

bool FileSystem::IsReadOnly(const WString& path) const {
  const std::string host = HostPath(path);
  for (const auto& marked : readOnly_) {
    if (IsAtOrBelow(host, marked)) return true;
  }
  return false;
}

bool FileSystem::ReadAll(const WString& path, std::string& bytes) const {
  FilePtr f(std::fopen(HostPath(path).c_str(), "rb"));
  if (!f) return false;
  bytes.clear();
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
  return !std::ferror(f.get());
}

bool FileSystem::WriteAll(const WString& path, const std::string& bytes) {
  FilePtr f = Open(path, "wb");
  if (!f) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
  // release hands the FILE straight to fclose so its result is seen; on an fwrite failure the
  // early return leaves closing to FilePtr's deleter.
  return std::fclose(f.release()) == 0;
}

platform::ReadOutcome FileSystem::ReadRegular(const WString& path, std::size_t maxBytes, std::string& bytes) const {
  return platform::ReadRegularFile(HostPath(path), maxBytes, bytes);
}

std::optional<std::string> FileSystem::MoveAside(const WString& path) {
  if (IsReadOnly(path)) return std::nullopt;
  return ::MoveAside(HostPath(path));
}
