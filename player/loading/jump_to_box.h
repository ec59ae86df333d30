#pragma once
// The jump-to dialog and the reading of its entry: a frame number ("10") or a
// percentage of the movie's length ("50%").
#include <cstdint>
#include <functional>
#include <optional>

#include "framework/command_bar.h"
#include "framework/dialog.h"

class CJumpToBox : public CDialog {
 public:
  CJumpToBox();

  std::int32_t m_nLength = 0;  // movie length in frames, shown in static 1000
  std::int32_t m_nFrame = 0;   // current frame, shown in static 1001
  WString m_strJumpTo;         // the entry, exchanged with edit 1002

 protected:
  const MessageMap* GetMessageMap() const override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CCommandBar m_softKeys;
};

// True when `text` has at least one character and every one is '0'..'9'.
bool IsAllDigits(const WString& text);

// The frame an entry asks for, or nullopt when the entry sets nothing (a sign,
// a blank, a point, a letter, "%" alone). An empty entry stands for the
// decimal text of `frameText`. "N%" gives N (capped at 100) percent of the
// total, remainder dropped; "N" gives N, or the total when N is greater.
// Digit strings beyond 2147483647 read as 2147483647.
// `totalFrames` reads the movie's length from the control; it is called only
// for an entry that sets a frame: once, and for a frame number above the
// total a second time, whose value is the one used.
std::optional<std::int32_t> JumpTarget(const WString& entry, std::int32_t frameText,
                                       const std::function<std::int32_t()>& totalFrames);
