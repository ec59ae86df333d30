#pragma once
// A fresh temporary folder for a test or benchmark, removed with everything in
// it when the object goes.
#include <string>
#include <string_view>

class TempDir {
 public:
  // Makes <temp_directory_path>/<prefix>-XXXXXX with mkdtemp; throws
  // std::filesystem::filesystem_error when the folder cannot be made.
  explicit TempDir(std::string_view prefix);
  // Removes the folder recursively; errors are ignored.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's absolute host path, without a trailing slash.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
