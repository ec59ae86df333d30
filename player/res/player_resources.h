#pragma once
// The player's resources: menus, soft-key bars, tool bars, dialog templates,
// strings, accelerators and icons.
#include "framework/resources.h"

const ResourceSet& PlayerResources();
