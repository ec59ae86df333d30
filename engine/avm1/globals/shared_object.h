#pragma once
// SharedObject data written back when the movie goes away, and the script
// values made from stored trees (the data read back, and any other tree such
// as a video file's script data).
#include "engine/avm1/value.h"
#include "engine/storage/stored_value.h"

namespace avm1 {
class Vm;
// The script value a stored tree stands for (dates as Date objects, arrays as Arrays).
Value FromStored(Vm& vm, const engine::storage::StoredValue& s);
// Flushes every object getLocal handed out (the host calls it as the movie unloads).
void FlushSharedObjects(Vm& vm);
}  // namespace avm1
