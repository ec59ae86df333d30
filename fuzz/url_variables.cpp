// Feeds arbitrary text to the URL-encoded variable decoder, unescape, the
// loaded-text decoder and the URL resolver; whatever the encoder writes must
// decode back to the same pairs.
#include "engine/data/url_variables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/data/loaded_text.h"
#include "engine/host/url_policy.h"
#include "engine/loading/url_resolve.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  // Script strings hold no NUL (an unescaped %00 ends one), so the round trips leave them out.
  std::string text = engine::data::DecodeLoadedText(std::span(data, size));
  std::erase(text, '\0');
  const auto decoded = engine::data::DecodeUrlVariables(text, 64);
  const std::string encoded = engine::data::EncodeUrlVariables(decoded.pairs);
  if (engine::data::DecodeUrlVariables(encoded, 64).pairs != decoded.pairs) __builtin_trap();
  (void)engine::data::Unescape(text);
  if (engine::data::Unescape(engine::data::Escape(text)) != text) __builtin_trap();

  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::size_t split = raw.find('\n');
  const std::string_view movie = raw.substr(0, split), url = split == raw.npos ? "" : raw.substr(split + 1);
  (void)engine::loading::ResolveUrl(movie, url);
  (void)engine::host::DecideGetUrl(url, "_blank", movie);
  (void)engine::host::DecideGetUrl(url, "_level1", movie);
  return 0;
}
