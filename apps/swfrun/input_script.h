#pragma once
// Injected input: a JSON array of events, cut into batches by "Wait" events;
// batch k is delivered after frame k.
#include <optional>
#include <string>
#include <vector>

#include "engine/input_event.h"

namespace swfrun {

struct InputEntry {
  bool wait = false;                        // ends the batch
  std::optional<engine::InputEvent> event;  // none for events the movie never sees
  std::string clipboard;                    // SetClipboardText
  bool setsClipboard = false;
};

class InputScript {
 public:
  // Parses the file's text; on failure returns nullopt with `error` set to one line.
  static std::optional<InputScript> Parse(const std::string& json, std::string& error);
  // The next batch: entries up to the next Wait (consumed) or the end.
  std::vector<InputEntry> NextBatch();

 private:
  std::vector<InputEntry> entries_;
  std::size_t next_ = 0;
};

// Key.getCode() and Key.getAscii() for a key as the input file names it;
// nullopt for "Unknown" and names it does not know.
struct KeyCodes {
  int code = 0;
  int ascii = 0;
};
std::optional<KeyCodes> KeyCodesOf(const std::string& name, bool numpadChar, const std::string& character);

}  // namespace swfrun
