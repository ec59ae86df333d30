#pragma once
// A simulated device on a host folder: a virtual clock, the file layer, the
// registry and the device core, for tests that drive the device in-process.
#include <string>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files/file_system.h"
#include "platform/services/registry.h"

struct SimDevice {
  explicit SimDevice(const std::string& root, ScreenConfig screen = {})
      : files(root), registry(root), device(clock, files, registry, screen) {}
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  VirtualClock clock;
  FileSystem files;
  Registry registry;
  Device device;
};
