// Feeds arbitrary bytes to the SWF header reader through a real file, the way
// the open command reaches it.
#include "player/loading/swf_header.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/file_system.h"
#include "tests/support/swf_writer.h"

namespace {

// The reader looks at no more than 8 + 1024 bytes; larger inputs only slow the fuzzer.
constexpr std::size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  // One folder per process, so parallel fuzzing jobs do not share the file.
  const std::string root =
      (std::filesystem::temp_directory_path() / ("tavlo_fuzz_swf_header_" + std::to_string(::getpid()))).string();
  WriteFileBytes(root + "/movie.swf", Bytes(data, data + size));

  FileSystem files(root);
  std::size_t written = 0;
  const auto info = ReadSwfHeader(files, u"\\movie.swf", [&](std::string_view text) { written += text.size(); });
  if (!info || written == 0) __builtin_trap();  // the file exists, so it must open and print
  return 0;
}
