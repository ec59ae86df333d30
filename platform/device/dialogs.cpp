// The system's modal dialogs: the message box and the open-file dialog.
#include "platform/device.h"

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
  fileAnswer_.reset();
  const LRESULT r = RunModal(ModalKind::FileDialog, dlg);
  DestroyWindow(dlg);
  std::optional<WString> answer = std::move(fileAnswer_);
  fileAnswer_.reset();
  if (r != IDOK || !answer) return std::nullopt;
  // The chosen path and its terminator must fit the caller's buffer.
  if (request.maxFile == 0 || answer->size() + 1 > request.maxFile) return std::nullopt;
  return answer;
}

bool Device::AnswerFileDialog(std::optional<WString> choice) {
  ModalEntry* top = TopModal();
  if (!top || top->kind != ModalKind::FileDialog) return false;
  const bool ok = choice.has_value();
  fileAnswer_ = std::move(choice);
  EndModal(top->hwnd, ok ? IDOK : IDCANCEL);
  return true;
}
