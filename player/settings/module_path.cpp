/*
 * Fetches the device's module path and cuts any longer one to kModulePathChars characters.
 */
#include "player/settings/module_path.h"

#include "platform/device.h"

WString ModuleFilePath(const Device& device) {
  WString path = device.ModulePath();
  if (path.size() > kModulePathChars) path.resize(kModulePathChars);
  return path;
}
