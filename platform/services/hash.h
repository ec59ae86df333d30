#pragma once
// A small stable hash for names and checksums that must agree across runs and processes.
#include <cstdint>
#include <string_view>

// 64-bit FNV-1a of the bytes of `text`.
constexpr std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}
