#include "engine/storage/shared_object_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/storage/store_format.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::storage::MakeSharedObjectKey;
using engine::storage::SharedObjectKey;
using engine::storage::SharedObjectStore;
using engine::storage::StoredValue;

StoredValue Sample() {
  StoredValue list = StoredValue::Array(3);
  list.members = {
      {"0", StoredValue::Num(1.5)}, {"2", StoredValue::Str("\xC3\xA9t\xC3\xA9")}, {"tag", StoredValue::Null()}};
  StoredValue inner = StoredValue::Object();
  inner.members = {{"when", StoredValue::DateMs(981152406000)}, {"list", list}, {"", StoredValue::Undefined()}};
  StoredValue data = StoredValue::Object();
  data.members = {{"score", StoredValue::Num(-0.0)},
                  {"nan", StoredValue::Num(std::numeric_limits<double>::quiet_NaN())},
                  {"on", StoredValue::Bool(true)},
                  {"off", StoredValue::Bool(false)},
                  {"inner", inner}};
  return data;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(StoreFormat, RoundTripsEveryKind) {
  const StoredValue data = Sample();
  const auto bytes = engine::storage::EncodeStore(data);
  ASSERT_TRUE(bytes);
  const auto back = engine::storage::DecodeStore(Bytes(*bytes));
  ASSERT_TRUE(back);
  // NaN never equals itself: compare it apart, then the rest exactly.
  EXPECT_TRUE(std::isnan(back->members[1].second.number));
  EXPECT_TRUE(std::signbit(back->members[0].second.number));
  StoredValue a = data, b = *back;
  a.members.erase(a.members.begin() + 1);
  b.members.erase(b.members.begin() + 1);
  EXPECT_EQ(a, b);
}

TEST(StoreFormat, DamageIsRefused) {
  const std::string good = *engine::storage::EncodeStore(Sample());
  std::vector<std::string> damaged;
  for (std::size_t cut : {0ul, 4ul, 12ul, good.size() - 1}) damaged.push_back(good.substr(0, cut));
  damaged.push_back(good + "x");
  for (std::size_t at : {0ul, 4ul, 5ul, 9ul, 13ul, good.size() / 2, good.size() - 1}) {
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x40);
    damaged.push_back(flipped);
  }
  for (std::size_t i = 0; i < damaged.size(); ++i)
    EXPECT_FALSE(engine::storage::DecodeStore(Bytes(damaged[i]))) << "case " << i;

  // Nesting past the limit is neither written nor read.
  StoredValue deep = StoredValue::Object();
  for (std::size_t i = 0; i <= engine::storage::kStoreMaxDepth; ++i) {
    StoredValue outer = StoredValue::Object();
    outer.members.emplace_back("d", std::move(deep));
    deep = std::move(outer);
  }
  EXPECT_FALSE(engine::storage::EncodeStore(deep));
}

TEST(SharedObjectKey, NamesPathsAndDomains) {
  const struct {
    const char* url;
    const char* name;
    const char* localPath;  // null: none given
    bool ok;
    SharedObjectKey key;
  } cases[] = {
      {"file:///home/me/game.swf", "scores", nullptr, true, {"localhost", "/home/me/game.swf", "scores"}},
      {"file://\\Movies\\game.swf", "a/b", "\\Movies", true, {"localhost", "/Movies", "a/b"}},
      {"http://User@Games.Example.com:8080/x/y.swf?v=2", "s", "/x/", true, {"games.example.com", "/x", "s"}},
      {"http://example.com/x/y.swf", "s", "/", true, {"example.com", "/", "s"}},
      {"http://example.com/x/y.swf", "s", "/xx", false, {}},
      {"http://example.com/x/y.swf", "s", "/x/y.swf/z", false, {}},
      {"file:///a.swf", "", nullptr, false, {}},
      {"file:///a.swf", "two words", nullptr, false, {}},
      {"file:///a.swf", "a#b", nullptr, false, {}},
      {"file:///a.swf", "../up", nullptr, false, {}},
      {"file:///a.swf", "a//b", nullptr, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.name);
    const auto key =
        MakeSharedObjectKey(c.url, c.name, c.localPath ? std::optional<std::string_view>(c.localPath) : std::nullopt);
    ASSERT_EQ(key.has_value(), c.ok);
    if (key) {
      EXPECT_EQ(*key, c.key);
    }
  }
}

class SharedObjectStoreTest : public ::testing::Test {
 protected:
  TempDir dir_{"tavlo-so"};
  std::vector<std::string> warnings_;
  SharedObjectStore store_{dir_.Path(), 4096, [this](const std::string& w) { warnings_.push_back(w); }};
  SharedObjectKey key_ = *MakeSharedObjectKey("file:///games/..%2Fx.swf", "high/scores");
};

TEST_F(SharedObjectStoreTest, FlushLoadClear) {
  EXPECT_EQ(store_.Load(key_), StoredValue::Object());
  const StoredValue data = Sample();
  ASSERT_EQ(store_.Flush(key_, data), SharedObjectStore::FlushResult::Ok);
  const auto file = store_.FileFor(key_);
  // Every part of the name stays below the root.
  EXPECT_EQ(file.string().rfind(dir_.Path() + "/localhost/games/", 0), 0u) << file;
  EXPECT_EQ(file.filename(), "scores.sol");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(SharedObjectStore::SizeOf(data), std::filesystem::file_size(file));
  EXPECT_EQ(SharedObjectStore::SizeOf(StoredValue::Object()), 0u);

  // A second store object (a restart) reads the same data.
  const StoredValue back = SharedObjectStore(dir_.Path()).Load(key_);
  EXPECT_EQ(back.members.size(), data.members.size());
  EXPECT_EQ(back.members[4], data.members[4]);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);

  EXPECT_TRUE(store_.Clear(key_));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(store_.Load(key_), StoredValue::Object());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SharedObjectStoreTest, DamagedStoreReadsEmptyAndIsKeptAside) {
  ASSERT_EQ(store_.Flush(key_, Sample()), SharedObjectStore::FlushResult::Ok);
  const auto file = store_.FileFor(key_);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "TVSO\x01garbage";
  EXPECT_EQ(store_.Load(key_), StoredValue::Object());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("damaged"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged-1"));
  // Read again: nothing left to complain about.
  EXPECT_EQ(store_.Load(key_), StoredValue::Object());
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(SharedObjectStoreTest, SizeCapRefusesWritesAndReads) {
  StoredValue big = StoredValue::Object();
  big.members.emplace_back("blob", StoredValue::Str(std::string(5000, 'x')));
  EXPECT_EQ(store_.Flush(key_, big), SharedObjectStore::FlushResult::TooLarge);
  EXPECT_FALSE(std::filesystem::exists(store_.FileFor(key_)));
  ASSERT_EQ(warnings_.size(), 1u);

  // Written by a store with a larger cap, read by this one: set aside.
  ASSERT_EQ(SharedObjectStore(dir_.Path()).Flush(key_, big), SharedObjectStore::FlushResult::Ok);
  EXPECT_EQ(store_.Load(key_), StoredValue::Object());
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[1].find("too large"), std::string::npos);
}

TEST(PathGuard, RefusesCyclesNotSharing) {
  engine::storage::PathGuard guard;
  int a = 0, b = 0;
  EXPECT_TRUE(guard.Enter(&a));
  EXPECT_TRUE(guard.Enter(&b));
  EXPECT_FALSE(guard.Enter(&a));  // a -> b -> a
  guard.Leave(&b);
  EXPECT_TRUE(guard.Enter(&b));  // a -> b again on another branch
}

}  // namespace
