// SharedObject on the machine: one object per name, data round-tripped through
// the store across machines, clear, size, and names the store refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/avm1/globals/shared_object.h"
#include "engine/storage/shared_object_store.h"
#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;

// Hands the machine a SharedObjectStore rooted at one directory, and a fixed movie url. Each
// machine built on the same root therefore reads what earlier ones flushed there.
class StoreHost : public avm1test::LogHost {
 public:
  explicit StoreHost(const std::filesystem::path& root) : store(root) {}
  engine::storage::SharedObjectStore* SharedObjects() override { return &store; }
  std::string MovieUrl() override { return "file:///games/high.swf"; }
  engine::storage::SharedObjectStore store;
};

class Avm1SharedObject : public ::testing::Test {
 protected:
  // Random seed plus test name gives each test and run its own directory under the system temp
  // path.
  std::filesystem::path root_ = std::filesystem::temp_directory_path() /
                                ("avm1_so_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Removes the directory and all it holds, so no test sees another's data.
  void TearDown() override { std::filesystem::remove_all(root_); }
};

// Calls SharedObject.getLocal with the name as its only argument.
Value GetLocal(avm1::Vm& vm, const char* name) {
  Value so = vm.Get(vm.global(), vm.Intern("SharedObject"));
  Value n = vm.Text(name);
  return vm.CallMethod(so, vm.Intern("getLocal"), avm1::Args{&n, 1});
}

// Three machines in turn on the same root. The first writes and flushes, the second reads back and
// clears, the third sees the cleared data. The blocks destroy each host and machine before the
// next one starts.
TEST_F(Avm1SharedObject, DataSurvivesARestartAndClearRemovesIt) {
  {
    StoreHost host(root_);
    avm1::Vm vm(host, 8);
    Value so = GetLocal(vm, "scores");
    ASSERT_TRUE(so.IsObject());
    // A second getLocal with the same name gives the same object.
    EXPECT_EQ(GetLocal(vm, "scores").obj, so.obj);
    Value data = vm.GetMember(so, vm.Intern("data"));
    vm.SetMember(data, Value(vm.Intern("best")), Value(1200));
    Value list(static_cast<avm1::Object*>(vm.NewArray()));
    vm.SetMember(data, Value(vm.Intern("names")), list);
    vm.SetMember(list, Value(0), vm.Text("ann"));
    vm.SetMember(data, Value(vm.Intern("self")), data);  // a cycle is stored as null
    // getSize is above zero once data holds members.
    EXPECT_GT(vm.ToNumber(vm.CallMethod(so, vm.Intern("getSize"), {})), 0);
    // This flush is what the machine in the next block reads back.
    avm1::FlushSharedObjects(vm);
  }
  {
    StoreHost host(root_);
    avm1::Vm vm(host, 8);
    Value so = GetLocal(vm, "scores");
    Value data = vm.GetMember(so, vm.Intern("data"));
    EXPECT_EQ(vm.ToString(vm.GetMember(data, vm.Intern("best"))), "1200");
    // The array holds only "ann", so its text is that element.
    EXPECT_EQ(vm.ToString(vm.GetMember(data, vm.Intern("names"))), "ann");
    EXPECT_EQ(vm.ToString(vm.GetMember(data, vm.Intern("self"))), "null");
    // clear empties the data object already held, so the old reference reads best as undefined and
    // the size is 0.
    vm.CallMethod(so, vm.Intern("clear"), {});
    EXPECT_EQ(vm.ToString(vm.GetMember(data, vm.Intern("best"))), "undefined");
    EXPECT_EQ(vm.ToString(vm.CallMethod(so, vm.Intern("getSize"), {})), "0");
  }
  StoreHost host(root_);
  avm1::Vm vm(host, 8);
  Value data = vm.GetMember(GetLocal(vm, "scores"), vm.Intern("data"));
  // A fresh machine also gets empty data, so clear reached the store too.
  EXPECT_TRUE(vm.Enumerate(data.AsObject()).empty());
  // A name with a space is refused: getLocal gives null.
  EXPECT_TRUE(GetLocal(vm, "bad name").IsNull());
}

}  // namespace
