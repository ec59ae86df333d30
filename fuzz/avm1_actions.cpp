// Runs random bytes as an AVM1 action list (version from the first byte)
// under tight limits, then collects garbage.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/avm1/vm.h"

namespace {

class NullHost : public avm1::Host {
 public:
  void Log(std::string_view) override {}
  double TimerMs() override { return 0; }
  double WallClockMs() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  NullHost host;
  avm1::Limits limits;
  limits.scriptSeconds = 0.5;
  limits.maxHeapBytes = 64u << 20;
  limits.maxStack = 1 << 16;
  avm1::Vm vm(host, 4 + data[0] % 7, limits);
  auto code = std::make_shared<avm1::Code>();
  code->bytes.assign(data + 1, data + size);
  code->version = vm.version();
  avm1::Object* root = vm.NewObject();
  vm.pinned_.push_back(avm1::Value(root));
  vm.Run(code, root);
  vm.AdvanceTimers(100);
  vm.Collect();
  return 0;
}
