// The open command: asks for a location, peeks at the movie's stage size and
// hands the location to the control as a movie URL.
#include <optional>
#include <string_view>

#include "player/host/player_view.h"
#include "player/loading/open_swf_dialog.h"
#include "player/loading/swf_header.h"

namespace {
constexpr std::u16string_view kHttpScheme = u"http://";
constexpr std::u16string_view kFileScheme = u"file://";

// The location itself when it starts with "http://" (letter case counts),
// else "file://" and the location as typed: \Movies\a.swf -> file://\Movies\a.swf.
WString MovieUrlFor(const WString& location) {
  if (location.size() >= kHttpScheme.size() && location.compare(0, kHttpScheme.size(), kHttpScheme) == 0) {
    return location;
  }
  return WString(kFileScheme) + location;
}
}  // namespace

void CPlayerView::OnFileOpen() {
  m_bDialogOpen = 1;
  COpenSWFDialog dialog;
  const LRESULT result = dialog.DoModal();
  m_bDialogOpen = 0;
  if (result == IDCANCEL) return;

  Device& d = Dev();
  // A location that is not a readable file (a URL, a missing file) keeps the stage size as it was.
  if (const std::optional<SwfHeaderInfo> header =
          ReadSwfHeader(d.Files(), dialog.m_strLocation, [&](std::string_view s) { d.WriteStdout(s); })) {
    m_nStageWidth = header->stageWidth;
    m_nStageHeight = header->stageHeight;
  }
  OpenMovieUrl(MovieUrlFor(dialog.m_strLocation));
}
