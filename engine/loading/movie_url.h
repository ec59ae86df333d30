#pragma once
// What a Movie URL names: a file (device path "\..." or host path "/..." after
// "file://") or a download (http:// or https://). Schemes match in any case.
#include <string>

#include "platform/types.h"

struct MovieUrl {
  enum class Kind { None, File, Http, Invalid };
  Kind kind = Kind::None;  // None: the empty URL (no movie)
  WString path;            // File: the device or host path, for ControlSite::HostPath
  std::string url;         // Http: the URL in UTF-8
  std::string error;       // Invalid: why
};

MovieUrl ParseMovieUrl(const WString& url);
