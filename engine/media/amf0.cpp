#include "engine/media/amf0.h"

#include <algorithm>
#include <bit>

namespace engine::media {
namespace {

using storage::StoredValue;

enum Marker : std::uint8_t {
  kNumber = 0,
  kBoolean = 1,
  kString = 2,
  kObject = 3,
  kNull = 5,
  kUndefined = 6,
  kEcmaArray = 8,
  kObjectEnd = 9,
  kStrictArray = 10,
  kDate = 11,
  kLongString = 12,
  kTypedObject = 16,
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}

  bool AtEnd() const { return pos_ >= b_.size(); }

  std::optional<StoredValue> Value(int depth) {
    if (depth > kMaxAmfDepth || AtEnd()) return std::nullopt;
    switch (b_[pos_++]) {
      case kNumber: {
        const auto d = Double();
        if (!d) return std::nullopt;
        return StoredValue::Num(*d);
      }
      case kBoolean: {
        const auto b = Be(1);
        if (!b) return std::nullopt;
        return StoredValue::Bool(*b != 0);
      }
      case kString:
      case kLongString: {
        auto s = String(b_[pos_ - 1] == kString ? 2 : 4);
        if (!s) return std::nullopt;
        return StoredValue::Str(std::move(*s));
      }
      case kTypedObject:
        if (!String(2)) return std::nullopt;  // the class name: the player reads the members alone
        [[fallthrough]];
      case kObject:
        return Members(StoredValue::Object(), depth);
      case kEcmaArray:
        // The count is a hint; the members end with the end marker as an object's do.
        if (!Be(4)) return std::nullopt;
        return Members(StoredValue::Array(), depth);
      case kStrictArray: {
        const auto n = Be(4);
        if (!n) return std::nullopt;
        StoredValue v = StoredValue::Array(*n);
        for (std::uint32_t i = 0; i < *n; ++i) {
          auto item = Value(depth + 1);
          if (!item) return std::nullopt;
          v.members.emplace_back(std::to_string(i), std::move(*item));
        }
        std::reverse(v.members.begin(), v.members.end());
        return v;
      }
      case kDate: {
        const auto ms = Double();
        if (!ms || !Be(2)) return std::nullopt;  // the zone offset is not used
        return StoredValue::DateMs(*ms);
      }
      case kNull:
        return StoredValue::Null();
      case kUndefined:
        return StoredValue::Undefined();
      default:  // references and the AMF3 switch are not written by FLV tools
        return std::nullopt;
    }
  }

 private:
  bool Has(std::size_t n) const { return b_.size() - pos_ >= n; }

  std::optional<std::uint32_t> Be(int n) {
    if (!Has(static_cast<std::size_t>(n))) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b_[pos_++];
    return v;
  }
  std::optional<double> Double() {
    if (!Has(8)) return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | b_[pos_++];
    return std::bit_cast<double>(v);
  }
  std::optional<std::string> String(int lengthBytes) {
    const auto n = Be(lengthBytes);
    if (!n || !Has(*n)) return std::nullopt;
    std::string s(reinterpret_cast<const char*>(b_.data() + pos_), *n);
    pos_ += *n;
    return s;
  }

  // Name-value pairs up to the empty name and the end marker (or the end of the data).
  std::optional<StoredValue> Members(StoredValue v, int depth) {
    for (;;) {
      if (AtEnd()) break;
      auto name = String(2);
      if (!name) return std::nullopt;
      if (name->empty() && Has(1) && b_[pos_] == kObjectEnd) {
        ++pos_;
        break;
      }
      auto value = Value(depth + 1);
      if (!value) return std::nullopt;
      v.members.emplace_back(std::move(*name), std::move(*value));
    }
    std::reverse(v.members.begin(), v.members.end());  // the file's order is the order of addition
    return v;
  }

  std::span<const std::uint8_t> b_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<ScriptCall> ReadScriptCall(std::span<const std::uint8_t> body) {
  Reader r(body);
  auto name = r.Value(0);
  if (!name || name->kind != StoredValue::Kind::String) return std::nullopt;
  ScriptCall call;
  call.name = std::move(name->text);
  while (!r.AtEnd()) {
    auto v = r.Value(0);
    if (!v) break;
    call.args.push_back(std::move(*v));
  }
  return call;
}

}  // namespace engine::media
