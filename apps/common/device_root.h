#pragma once
// The device root the executables use when none is given.
#include <string>

// $TAVLO_DEVICE_ROOT, else $XDG_DATA_HOME/tavlo, else ~/.local/share/tavlo (/tmp/tavlo without a home).
std::string DefaultDeviceRoot();
