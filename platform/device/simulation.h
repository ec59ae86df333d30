#pragma once
// What only a simulation reaches: records of what the program asked of the
// device (power requests, injected key-ups, files opened for writing) and
// faults injected into it (a power manager that refuses, sockets that fail,
// a registry that cannot be written or is damaged, a tap-and-hold). Tests and
// tavlo-sim use it; the live programs never do.
#include "platform/types.h"

class Device;
class FileSystem;
class Registry;

namespace platform {

class Simulation {
 public:
  static int PowerRequests(const Device& device);
  static int PowerReleases(const Device& device);
  static int PowerSystemOn(const Device& device);
  // Power requirements and system power changes are refused while set.
  static void SetPowerRefuse(Device& device, bool refuse);
  // Starting the sockets layer fails while set.
  static void SetSocketsFail(Device& device, bool fail);
  // The next gesture recognition answers a tap-and-hold when set.
  static void SetPendingTapAndHold(Device& device, bool taphold);
  // Key-up events the program injected for a key.
  static int InjectedKeyUps(const Device& device, UINT vk);

  // How many times a file was opened for writing (successful or refused).
  static int WriteOpens(const FileSystem& files, const WString& path);

  // Creating or opening registry keys fails with an access error while set.
  static void SetRegistryFail(Registry& registry, bool fail);
  // Overwrites the registry file with bytes that are not a registry.
  static void DamageRegistry(Registry& registry);
};

}  // namespace platform
