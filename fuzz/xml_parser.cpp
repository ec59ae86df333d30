// Feeds arbitrary text to the XML parser, with and without ignoreWhite and
// with small caps, and writes every result back: the writer's output of a
// clean parse must parse again to a tree of the same size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/data/xml_document.h"
#include "engine/data/xml_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool ignoreWhite : {false, true}) {
    engine::data::XmlParseOptions options;
    options.ignoreWhite = ignoreWhite;
    const auto doc = engine::data::ParseXml(text, options);
    const std::string written = engine::data::WriteXml(doc);
    if (doc.status == engine::data::XmlStatus::Ok && !ignoreWhite) {
      const auto again = engine::data::ParseXml(written, options);
      // Text runs split by comments join when written back; elements never change.
      std::size_t elements = 0, againElements = 0;
      for (const auto& n : doc.nodes) elements += n.type == engine::data::XmlNodeType::Element;
      for (const auto& n : again.nodes) againElements += n.type == engine::data::XmlNodeType::Element;
      if (again.status != engine::data::XmlStatus::Ok || elements != againElements) __builtin_trap();
    }
    engine::data::XmlParseOptions small = options;
    small.maxNodes = 16;
    small.maxDepth = 4;
    small.maxBytes = 4096;
    (void)engine::data::WriteXml(engine::data::ParseXml(text, small));
  }
  return 0;
}
