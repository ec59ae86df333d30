#pragma once
// The desktop behind the live device's services: the help viewer opens the
// help page in the desktop's browser (through the device's URL opener), and a
// second start runs this program again.
#include <string>

#include "platform/device.h"

void UseDesktopServices(Device& device);
// The file URL of a help target ("file:tavlo.htm#Main_Contents") as installed
// or in the source tree, the place in it kept; empty when the page is missing.
std::string HelpUrl(const std::string& target);
// Starts this program again with `argument` as its command line.
bool StartSecondInstance(const std::string& argument);
