/*
 * Turns one getURL call into one decision, checked in a fixed order: an fscommand URL, then a
 * _levelN target, then an empty URL (left as Ignored), then the scheme of the URL resolved against
 * the movie's URL. DesktopOpenThrottle is a separate gate the caller asks before each desktop
 * open.
 */
#include "engine/host/url_policy.h"

#include "engine/loading/url_resolve.h"
#include "platform/control/fscommand.h"

namespace engine::host {

namespace {

GetUrlDecision Refuse(std::string reason) {
  GetUrlDecision d;
  d.kind = GetUrlDecision::Kind::Refused;
  d.reason = std::move(reason);
  return d;
}

// `path` lies under `folder` and names no ".." part that could climb out.
bool InsideFolder(const std::string& path, const std::string& folder) {
  // A path no longer than the folder is at most the folder itself, not a file inside it, so it is
  // refused.
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  // Every part between separators is checked, including the folder's own parts, and `<=` also
  // visits the empty part after a trailing separator; with folder "/m/", the path "/m/a/../b"
  // fails at its ".." part.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<int> LevelOfTarget(std::string_view target) {
  constexpr std::string_view kPrefix = "_level";
  // Nine digits at most keep the value inside an int, so "_level999999999" is the largest target
  // accepted, while "_level" alone and "_level1x" give nullopt.
  if (target.size() <= kPrefix.size() || target.size() > kPrefix.size() + 9 ||
      target.substr(0, kPrefix.size()) != kPrefix)
    return std::nullopt;
  int level = 0;
  for (const char c : target.substr(kPrefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    level = level * 10 + (c - '0');
  }
  return level;
}

GetUrlDecision DecideGetUrl(std::string_view url, std::string_view target, std::string_view movieUrl) {
  GetUrlDecision d;
  std::string_view command;
  if (platform::SplitFsCommandUrl(url, command)) {
    d.kind = GetUrlDecision::Kind::FsCommand;
    d.command = std::string(command);
    d.args = std::string(target);
    return d;
  }
  if (const auto level = LevelOfTarget(target)) {
    d.level = *level;
    if (url.empty()) {
      d.kind = GetUrlDecision::Kind::UnloadLevel;
      return d;
    }
    d.kind = GetUrlDecision::Kind::LoadLevel;
    d.url = loading::ResolveUrl(movieUrl, url);
    return d;
  }
  if (url.empty()) return d;

  const std::string absolute = loading::ResolveUrl(movieUrl, url);
  const std::string scheme = loading::UrlScheme(absolute);
  // The refusal line quotes the URL as the script gave it, before resolving, cut to 200
  // characters.
  const auto shown = [&] { return std::string(url.substr(0, 200)); };
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    d.kind = GetUrlDecision::Kind::OpenOnDesktop;
    d.url = absolute;
    return d;
  }
  if (scheme == "file") {
    const std::string folder = loading::FileUrlFolder(movieUrl);
    if (loading::UrlScheme(movieUrl) != "file" || !InsideFolder(loading::FileUrlPath(absolute), folder))
      return Refuse("getURL: refused " + shown() + ": a file outside the movie's folder");
    d.kind = GetUrlDecision::Kind::OpenOnDesktop;
    d.url = absolute;
    return d;
  }
  return Refuse("getURL: refused " + shown() + ": " + (scheme.empty() ? "no scheme" : scheme + ": URLs") +
                " are not opened");
}

bool DesktopOpenThrottle::Allow(std::uint64_t nowMs) {
  // A clock that went backwards lets the open through; otherwise, with the last open at 5000, a
  // call at 5600 is refused and one at 6000 is allowed.
  if (last_ && nowMs >= *last_ && nowMs - *last_ < kIntervalMs) return false;
  last_ = nowMs;
  return true;
}

}  // namespace engine::host
