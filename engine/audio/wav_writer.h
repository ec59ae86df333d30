#pragma once
// Writes 44.1 kHz interleaved stereo signed 16-bit samples to a RIFF WAVE
// file as they come; Close (or the destructor) fills in the lengths.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace engine::audio {

class WavWriter {
 public:
  // Creates the file; ok() is false when it cannot be written.
  explicit WavWriter(const std::string& path);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool ok() const { return file_ != nullptr && !failed_; }
  void Write(std::span<const std::int16_t> interleaved);
  // Finishes the header; false when any write failed.
  bool Close();

 private:
  struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileClose> file_;
  std::uint64_t dataBytes_ = 0;
  bool failed_ = false;
};

}  // namespace engine::audio
