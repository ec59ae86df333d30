#pragma once
// SharedObject data written back when the movie goes away.
namespace avm1 {
class Vm;
// Flushes every object getLocal handed out (the host calls it as the movie unloads).
void FlushSharedObjects(Vm& vm);
}  // namespace avm1
