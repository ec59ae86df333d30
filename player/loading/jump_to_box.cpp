/*
 * Implements the jump-to dialog and the reading of its entry. OnJumpTo fills the dialog from the
 * control and stops playback while the dialog is open. It turns the accepted entry into a frame
 * through JumpTarget and resumes only if the movie was playing before. DoDataExchange moves the
 * length, the current frame and the entry between the members and the controls: out on init, back
 * on OK.
 */
#include "player/loading/jump_to_box.h"

#include <algorithm>
#include <limits>
#include <string>

#include "framework/app.h"
#include "platform/text.h"
#include "player/host/player_view.h"
#include "player/res/resource_ids.h"

CJumpToBox::CJumpToBox() : CDialog(res::IDD_JUMP_TO) {}

const MessageMap* CJumpToBox::GetMessageMap() const {
  static const MessageMap map{nullptr, {}};
  return &map;
}

void CJumpToBox::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, res::IDC_LENGTH, m_nLength);
  DDX_Text(pDX, res::IDC_FRAME, m_nFrame);
  DDX_Text(pDX, res::IDC_JUMP_TO, m_strJumpTo);
}

bool CJumpToBox::OnInitDialog() {
  CDialog::OnInitDialog();
  CreateDialogSoftKeys(*this, m_softKeys, res::IDM_DIALOG_SOFTKEYS);
  // This pushes the values the caller set before DoModal into the two statics and the edit box.
  UpdateData(false);
  return true;  // focus to the first tab stop, the entry box
}

void CJumpToBox::OnOK() {
  // This reads the edit box back before closing, so m_strJumpTo holds the typed text once DoModal
  // returns IDOK.
  UpdateData(true);
  CDialog::OnOK();
}

bool IsAllDigits(const WString& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

namespace {
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

WString DecimalText(std::int32_t value) { return FromUtf8(std::to_string(value)); }

// The value of a string that IsAllDigits accepts, saturating at 2147483647.
std::int32_t ParseDigits(const WString& digits) {
  std::int64_t value = 0;
  for (char16_t c : digits) {
    // The check after each digit keeps the 64-bit value below 10 × 2147483647 + 9. For example,
    // "99999999999" stops at its tenth digit and returns 2147483647.
    value = value * 10 + (c - u'0');
    if (value > kInt32Max) return kInt32Max;
  }
  return static_cast<std::int32_t>(value);
}
}  // namespace

std::optional<std::int32_t> JumpTarget(const WString& entry, std::int32_t frameText,
                                       const std::function<std::int32_t()>& totalFrames) {
  // DecimalText always gives at least one character, so text.back() below always has a character
  // to read.
  const WString text = entry.empty() ? DecimalText(frameText) : entry;
  if (text.back() == u'%') {
    const WString number = text.substr(0, text.size() - 1);
    if (!IsAllDigits(number)) return std::nullopt;
    // "50%" of 300 frames gives 150. "150%" is capped at 100 and gives 300. "33%" of 10 gives 3,
    // with the remainder dropped.
    const std::int32_t percent = std::min(ParseDigits(number), 100);
    // In 64 bits the product cannot overflow; |quotient| <= |total|, so it fits back in 32.
    return static_cast<std::int32_t>(std::int64_t{percent} * totalFrames() / 100);
  }
  if (!IsAllDigits(text)) return std::nullopt;
  const std::int32_t frame = ParseDigits(text);
  // "500" with a total of 300 gives 300. This case reads totalFrames a second time.
  return frame > totalFrames() ? totalFrames() : frame;
}

void CPlayerView::OnJumpTo() {
  if (m_flash.GetReadyState() < 2) {
    AfxMessageBox(AfxLoadString(res::IDS_NOT_LOADED), MB_OK);
    return;
  }
  CJumpToBox box;
  box.m_nFrame = m_flash.GetFrameNum();
  box.m_nLength = m_flash.GetTotalFrames();
  box.m_strJumpTo = DecimalText(box.m_nFrame);

  const bool wasPlaying = m_flash.GetPlaying();
  // Stopping keeps the frame still while the dialog shows it. Playback resumes below even after
  // Cancel or a rejected entry.
  m_flash.Stop();
  if (box.DoModal() == IDOK) {
    if (const std::optional<std::int32_t> target =
            JumpTarget(box.m_strJumpTo, box.m_nFrame, [this] { return m_flash.GetTotalFrames(); })) {
      m_flash.SetFrameNum(*target);
    }
  }
  if (wasPlaying) m_flash.Play();
}
