// Loading and saving the player view's seven persistent settings.
#include "player/settings/settings_file.h"

#include <cstdio>
#include <limits>

#include "framework/app.h"
#include "player/host/player_view.h"
#include "player/settings/module_path.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one signed decimal integer at text[pos...] after optional white space.
// On success advances `pos` past it and returns true.
bool ScanInt(std::string_view text, std::size_t& pos, std::int32_t& out) {
  std::size_t i = pos;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || !IsDigit(text[i])) return false;
  // The magnitude is capped just past the 32-bit range so it never overflows.
  constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) {
    out = std::numeric_limits<std::int32_t>::max();
  } else if (value < std::numeric_limits<std::int32_t>::min()) {
    out = std::numeric_limits<std::int32_t>::min();
  } else {
    out = static_cast<std::int32_t>(value);
  }
  pos = i;
  return true;
}

SettingsValues FromView(const CPlayerView& view) {
  return {{view.m_nBacklightMode, view.m_bLandscape, view.m_nReserved1, view.m_nReserved2,
           static_cast<std::int32_t>(view.m_bReservedFlag), view.m_nScaleMode, view.m_nToolbarCheck}};
}

void ToView(const SettingsValues& s, CPlayerView& view) {
  view.m_nBacklightMode = s.v[0];
  view.m_bLandscape = s.v[1];
  view.m_nReserved1 = s.v[2];
  view.m_nReserved2 = s.v[3];
  view.m_bReservedFlag = static_cast<std::uint8_t>(static_cast<std::uint32_t>(s.v[4]) & 0xFFu);
  view.m_nScaleMode = s.v[5];
  view.m_nToolbarCheck = s.v[6];
}

// Scans up to seven fields from text[pos...]; `pos` ends past the last one read.
int ParseFrom(std::string_view text, std::size_t& pos, SettingsValues& values) {
  int count = 0;
  while (count < kSettingsFieldCount && ScanInt(text, pos, values.v[static_cast<std::size_t>(count)])) ++count;
  return count;
}

WString SettingsPath() { return SettingsPathFor(ModuleFilePath(AfxGetApp()->GetDevice())); }

}  // namespace

int ParseSettings(std::string_view text, SettingsValues& values) {
  std::size_t pos = 0;
  return ParseFrom(text, pos, values);
}

bool SettingsTextIsDamaged(std::string_view text) {
  SettingsValues scratch;
  std::size_t pos = 0;
  if (ParseFrom(text, pos, scratch) == kSettingsFieldCount) return false;
  for (; pos < text.size(); ++pos) {
    if (!IsBlank(text[pos])) return true;
  }
  return false;
}

std::string FormatSettings(const SettingsValues& values) {
  std::string text;
  for (int i = 0; i < kSettingsFieldCount; ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(values.v[static_cast<std::size_t>(i)]);
  }
  return text;
}

WString SettingsPathFor(const WString& modulePath) { return modulePath + u".cfg"; }

void CPlayerView::LoadSettings() {
  FileSystem& files = Dev().Files();
  const WString path = SettingsPath();
  std::string text;
  const platform::ReadOutcome outcome = files.ReadRegular(path, kMaxSettingsFileBytes, text);
  if (outcome == platform::ReadOutcome::kMissing) return;  // no file: the defaults stay
  if (outcome == platform::ReadOutcome::kOk) {
    // Only the fields scanned replace the current values.
    SettingsValues values = FromView(*this);
    ParseSettings(text, values);
    ToView(values, *this);
    if (!SettingsTextIsDamaged(text)) return;
  }
  // A damaged or unreadable file is kept under a new name before the next save
  // writes a fresh one; if it cannot be kept, it is never overwritten.
  const std::string host = files.HostPath(path);
  const char* what = outcome == platform::ReadOutcome::kOk ? "is damaged" : platform::ReadOutcomeText(outcome);
  if (const auto aside = files.MoveAside(path)) {
    std::fprintf(stderr, "tavlo: settings file %s %s; kept it as %s and will write a new one\n", host.c_str(), what,
                 aside->c_str());
  } else {
    keepSettingsFile_ = true;
    std::fprintf(stderr, "tavlo: settings file %s %s and cannot be moved aside; this run's settings are not saved\n",
                 host.c_str(), what);
  }
}

void CPlayerView::SaveSettings() {
  if (keepSettingsFile_) return;
  const FilePtr file = Dev().Files().Open(SettingsPath(), "w");
  if (!file) return;  // a file that cannot be written is not reported
  const std::string text = FormatSettings(FromView(*this));
  std::fwrite(text.data(), 1, text.size(), file.get());
}
