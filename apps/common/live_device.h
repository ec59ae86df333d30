#pragma once
// The live device of the executables: the host's monotonic clock, the file
// layer and the registry on a host folder, and programs started as real processes.
#include <string>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files/file_system.h"
#include "platform/services/process_launcher.h"
#include "platform/services/registry.h"
#include "platform/services/url_opener.h"

struct LiveDevice {
  explicit LiveDevice(const std::string& root) : files(root), registry(root), device(clock, files, registry) {
    device.hostLauncher = LaunchProcess;
    device.hostUrlOpener = OpenUrlOnDesktop;
  }
  LiveDevice(const LiveDevice&) = delete;
  LiveDevice& operator=(const LiveDevice&) = delete;

  MonotonicClock clock;
  FileSystem files;
  Registry registry;
  Device device;
};
