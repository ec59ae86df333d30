/*
 * Looks up message-map entries by walking from the most derived class's table through its base
 * tables, and dispatches commands for a command target.
 */
#include "framework/message_map.h"

#include "framework/cmd_target.h"

const MessageMapEntry* MessageMap::FindMessage(UINT message) const {
  for (const MessageMap* map = this; map; map = map->base) {
    for (const MessageMapEntry& e : map->entries) {
      // Command entries are never returned here, even for WM_COMMAND itself.
      if (e.message == message && message != WM_COMMAND) return &e;
    }
  }
  return nullptr;
}

const MessageMapEntry* MessageMap::FindCommand(UINT id) const {
  for (const MessageMap* map = this; map; map = map->base) {
    for (const MessageMapEntry& e : map->entries) {
      // The range is inclusive: an entry for 100 to 104 matches id 104.
      if (e.message == WM_COMMAND && id >= e.idFirst && id <= e.idLast) return &e;
    }
  }
  return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id) {
  const MessageMap* map = GetMessageMap();
  const MessageMapEntry* e = map ? map->FindCommand(id) : nullptr;
  if (!e) return false;
  // The id goes in as WPARAM, where range handlers read it back with LoWord, and the handler's
  // result is ignored.
  e->handler(*this, id, 0);
  return true;
}
