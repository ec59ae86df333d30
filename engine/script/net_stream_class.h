#pragma once
// NetConnection, NetStream and the Video class: a script connects to nothing
// (connect(null): progressive files), plays an FLV file through a NetStream
// and shows it in a Video placed on the stage with attachVideo. A stream
// plays on the movie's frames: after each frame's actions it takes in what
// its file brought, moves its play head and calls onStatus, onMetaData and
// the other script data methods on the NetStream object.
#include <vector>

#include "engine/avm1/vm.h"

namespace engine::script {

void InstallNetStream(avm1::Vm& vm);  // NetConnection, NetStream, Video

// The NetStream objects that have a file to play.
class NetStreams {
 public:
  void Add(avm1::Object* stream);
  void Remove(avm1::Object* stream);
  void Trace(avm1::Tracer& tracer) const;
  // One frame of `ms` for every stream, its events delivered.
  void Advance(avm1::Vm& vm, double ms);

 private:
  std::vector<avm1::Object*> streams_;
};

}  // namespace engine::script
