// The system's modal dialogs: the message box and the open-file dialog.
#include <algorithm>
#include <filesystem>

#include "platform/device.h"
#include "platform/text.h"

namespace {
// Lowercases only ASCII A to Z and leaves every other character as it is.
WString Lower(WString s) {
  for (auto& c : s) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return s;
}

// "*.swf", "*.*" and several of them joined by ';'.
bool MatchesPattern(const WString& name, const WString& patterns) {
  // Each ';'-separated pattern is tried case-insensitively. "*.*" or "*" matches anything, "*x"
  // matches names ending in x, and any other non-empty pattern must equal the whole name. So
  // "*.SWF;*.txt" matches "a.swf", and empty patterns from a trailing ';' are skipped.
  std::size_t start = 0;
  while (start <= patterns.size()) {
    const std::size_t end = std::min(patterns.find(u';', start), patterns.size());
    const WString p = Lower(patterns.substr(start, end - start));
    if (p == u"*.*" || p == u"*") return true;
    if (p.size() > 1 && p[0] == u'*') {
      const WString suffix = p.substr(1);
      const WString n = Lower(name);
      if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
    } else if (!p.empty() && p == Lower(name)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}
}  // namespace

// Lists "..\" first unless at the root, then sorted folders with a trailing backslash, then
// matching files sorted, and resets the selection. A folder that can't be opened ends iteration
// through ec and leaves only the up entry.
void Device::ListFileDialogFolder(HWND dialog, const WString& folder) {
  FileDialogState* f = FileDialog(dialog);
  if (!f) return;
  f->folder = folder;
  f->entries.clear();
  f->selection = -1;
  std::vector<WString> folders, files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(files_.HostPath(folder), ec)) {
    const WString name = FromUtf8(entry.path().filename().string());
    if (entry.is_directory(ec)) {
      folders.push_back(name + u"\\");
    } else if (MatchesPattern(name, f->pattern)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  if (folder != u"\\") f->entries.push_back(u"..\\");  // up one folder
  f->entries.insert(f->entries.end(), folders.begin(), folders.end());
  f->entries.insert(f->entries.end(), files.begin(), files.end());
}

// Acts only when the topmost modal is a file dialog. The up entry opens the parent folder, a
// folder entry descends into it, and a file answers the dialog with its full path.
bool Device::PickFileDialogEntry(int index) {
  ModalEntry* top = TopModal();
  if (!top || top->kind != ModalKind::FileDialog) return false;
  FileDialogState* f = FileDialog(top->hwnd);
  if (!f || index < 0 || index >= static_cast<int>(f->entries.size())) return false;
  const WString entry = f->entries[static_cast<std::size_t>(index)];
  WString base = f->folder;
  if (base.empty() || base.back() != u'\\') base += u'\\';
  if (entry == u"..\\") {
    // Base ends in a backslash, so the search starts before it. For "\a\b\" the cut is at index 2,
    // giving "\a\".
    const std::size_t cut = base.find_last_of(u'\\', base.size() - 2);
    ListFileDialogFolder(top->hwnd, cut == WString::npos ? WString(u"\\") : base.substr(0, cut + 1));
    return true;
  }
  if (!entry.empty() && entry.back() == u'\\') {
    ListFileDialogFolder(top->hwnd, base + entry);
    return true;
  }
  return AnswerFileDialog(base + entry);
}

// Records caption and text, shows a full-screen box owned by the owner's top-level window or the
// foreground window, runs it modally, then destroys it. The type flags are ignored, and a negative
// modal result becomes IDCANCEL.
int Device::MessageBox(HWND owner, const WString& text, const WString& caption, UINT) {
  messages_.push_back({caption, text});
  CreateStruct cs;
  cs.className = wndclass::MessageBox;
  cs.text = caption;
  cs.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  cs.rect = {0, 0, screen_.width, screen_.height};
  cs.parent = owner ? GetTopLevel(owner) : foreground_;
  const HWND box = CreateWindowEx(cs);
  if (Window* w = Find(box)) w->state = text;
  const LRESULT r = RunModal(ModalKind::MessageBox, box);
  DestroyWindow(box);
  return r < 0 ? IDCANCEL : static_cast<int>(r);
}

std::optional<WString> Device::GetOpenFileName(const OpenFileRequest& request) {
  lastFileRequest_ = request;
  CreateStruct cs;
  cs.className = wndclass::FileDialog;
  cs.text = request.title;
  cs.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  cs.rect = {0, 0, screen_.width, screen_.height};
  cs.parent = request.owner ? GetTopLevel(request.owner) : foreground_;
  const HWND dlg = CreateWindowEx(cs);
  if (FileDialogState* f = FileDialog(dlg)) {
    // FilterIndex counts from 1. Zero wraps to a huge index, and it and any index past the list
    // keep the dialog's default pattern.
    const auto index = static_cast<std::size_t>(request.filterIndex - 1);
    if (index < request.filters.size()) f->pattern = request.filters[index].second;
  }
  ListFileDialogFolder(dlg, u"\\");
  fileAnswer_.reset();
  const LRESULT r = RunModal(ModalKind::FileDialog, dlg);
  DestroyWindow(dlg);
  // The answer is moved out and reset, so a later dialog never sees it.
  std::optional<WString> answer = std::move(fileAnswer_);
  fileAnswer_.reset();
  // A cancel, or an OK with no stored answer, yields nullopt. With maxFile 10, paths of up to 9
  // characters are returned.
  if (r != IDOK || !answer) return std::nullopt;
  // The chosen path and its terminator must fit the caller's buffer.
  if (request.maxFile == 0 || answer->size() + 1 > request.maxFile) return std::nullopt;
  return answer;
}

// A nullopt choice ends the dialog with IDCANCEL and a value ends it with IDOK. Returns false when
// the top modal is not a file dialog.
bool Device::AnswerFileDialog(std::optional<WString> choice) {
  ModalEntry* top = TopModal();
  if (!top || top->kind != ModalKind::FileDialog) return false;
  const bool ok = choice.has_value();
  fileAnswer_ = std::move(choice);
  EndModal(top->hwnd, ok ? IDOK : IDCANCEL);
  return true;
}
