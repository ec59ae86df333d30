#pragma once
// The root of everything that takes commands and messages.
#include "framework/message_map.h"

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  // Offers a command to this target; true when a handler took it.
  virtual bool OnCmdMsg(UINT id);

 protected:
  virtual const MessageMap* GetMessageMap() const { return nullptr; }
};
