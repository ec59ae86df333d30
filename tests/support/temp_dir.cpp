/*
 * Creates a uniquely named folder under the system temporary directory with mkdtemp, and deletes
 * it recursively in the destructor.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

std::string MakeTempDir(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place in the string's own buffer, so pattern becomes the
  // created path.
  if (!::mkdtemp(pattern.data())) {
    const std::error_code error(errno, std::generic_category());
    throw std::filesystem::filesystem_error("mkdtemp", pattern, error);
  }
  return pattern;
}

}  // namespace

TempDir::TempDir(std::string_view prefix) : path_(MakeTempDir(prefix)) {}

TempDir::~TempDir() {
  try {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  } catch (...) {
    // Only an allocation can fail here; a folder left behind is harmless.
  }
}
