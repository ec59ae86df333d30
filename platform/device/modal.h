#pragma once
// What the device shows modally: a dialog, a message box, the open-file dialog or a pop-up menu.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/types.h"

enum class ModalKind { Dialog, MessageBox, FileDialog, PopupMenu };
struct ModalEntry {
  ModalKind kind;
  HWND hwnd = 0;   // dialog / message box window; for a pop-up menu, its owner
  HMENU menu = 0;  // the pop-up menu being tracked
  bool ended = false;
  LRESULT result = 0;
  std::optional<WString> fileChoice;  // answer of the open-file dialog
  UINT menuChoice = 0;                // command chosen in a pop-up menu (0: none)
  Point at;                           // where a pop-up menu was opened, screen coordinates
  UINT flags = 0;                     // its TPM_ alignment
  std::vector<int> open;              // highlighted item per level; a highlighted pop-up item is open
};

// The open-file dialog's view: the device folder shown and its entries
// (folders first, ending in '\', then files matching the filter).
struct FileDialogState {
  WString folder = u"\\";
  WString pattern = u"*.*";  // the filter's pattern ("*.swf"; several joined by ';')
  std::vector<WString> entries;
  int selection = -1;
};

struct OpenFileRequest {
  HWND owner = 0;
  std::vector<std::pair<WString, WString>> filters;  // (description, pattern)
  int filterIndex = 1;
  std::size_t maxFile = 0;  // result buffer size in characters
  WString title;
  WString defaultExt;
};
