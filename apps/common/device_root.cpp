/*
 * Picks the device root from the environment in order of preference, falling back to /tmp/tavlo.
 */
#include "apps/common/device_root.h"

#include <cstdlib>

std::string DefaultDeviceRoot() {
  if (const char* env = std::getenv("TAVLO_DEVICE_ROOT"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tavlo";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tavlo";
  return "/tmp/tavlo";
}
