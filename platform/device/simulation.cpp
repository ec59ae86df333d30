// Records and injected faults for simulations.
#include "platform/device/simulation.h"

#include "platform/device.h"
#include "platform/files/file_system.h"
#include "platform/services/registry.h"

namespace platform {

// These accessors read Device's private counters directly. The Device code shown never resets
// them.
int Simulation::PowerRequests(const Device& device) { return device.powerRequests_; }
int Simulation::PowerReleases(const Device& device) { return device.powerReleases_; }
int Simulation::PowerSystemOn(const Device& device) { return device.powerSystemOn_; }
void Simulation::SetPowerRefuse(Device& device, bool refuse) { device.powerRefuse_ = refuse; }
void Simulation::SetSocketsFail(Device& device, bool fail) { device.socketsFail_ = fail; }
void Simulation::SetPendingTapAndHold(Device& device, bool taphold) { device.pendingTapAndHold_ = taphold; }

// A key with no injected key-up answers 0.
int Simulation::InjectedKeyUps(const Device& device, UINT vk) {
  auto it = device.keyUps_.find(vk);
  return it == device.keyUps_.end() ? 0 : it->second;
}

// Counts are keyed by host path, so device paths that resolve to the same host file share one
// count.
int Simulation::WriteOpens(const FileSystem& files, const WString& path) {
  auto it = files.writeOpens_.find(files.HostPath(path));
  return it == files.writeOpens_.end() ? 0 : it->second;
}

// While set, creating or opening registry keys fails with an access error.
void Simulation::SetRegistryFail(Registry& registry, bool fail) { registry.fail_ = fail; }
void Simulation::DamageRegistry(Registry& registry) { registry.Damage(); }

}  // namespace platform
