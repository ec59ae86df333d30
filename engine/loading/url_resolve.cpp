#include "engine/loading/url_resolve.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine::loading {

namespace {

// Folds "." and ".." parts (and empty ones) of a rooted path whose parts are
// split by `sep`; a ".." never climbs above the root.
std::string FoldDots(std::string_view path, char sep) {
  std::vector<std::string_view> parts;
  bool endsInFolder = false;
  for (std::size_t start = 1;;) {
    std::size_t end = path.find(sep, start);
    const bool last = end == std::string_view::npos;
    if (last) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      endsInFolder = true;
    } else if (part.empty() || part == ".") {
      endsInFolder = true;
    } else {
      parts.push_back(part);
      endsInFolder = false;
    }
    if (last) break;
    start = end + 1;
  }
  std::string out(1, sep);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  if (endsInFolder && !parts.empty()) out += sep;
  return out;
}

// Splits "scheme://authority/path?query" at the path.
std::size_t PathStart(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (url.substr(colon + 1, 2) != "//") return colon + 1;
  const std::size_t slash = url.find_first_of("/\\?#", colon + 3);
  return slash == std::string_view::npos ? url.size() : slash;
}

}  // namespace

std::string UrlScheme(std::string_view url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
  std::string scheme;
  for (const char c : url) {
    if (c == ':') return scheme;
    const auto b = static_cast<unsigned char>(c);
    if (!std::isalnum(b) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(b));
  }
  return {};
}

std::string FileUrlPath(std::string_view url) {
  if (UrlScheme(url) != "file" || url.substr(5, 2) != "//") return {};
  return std::string(url.substr(7));
}

std::string FileUrlFolder(std::string_view url) {
  const std::string path = FileUrlPath(url);
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string ResolveUrl(std::string_view movieUrl, std::string_view url) {
  if (!UrlScheme(url).empty()) return std::string(url);
  const bool file = UrlScheme(movieUrl) == "file";
  const std::size_t pathStart = UrlScheme(movieUrl).empty() ? 0 : PathStart(movieUrl);
  const std::string prefix(movieUrl.substr(0, pathStart));
  std::string_view basePath = movieUrl.substr(pathStart);
  basePath = basePath.substr(0, basePath.find_first_of("?#"));
  const char sep = file && !basePath.empty() && basePath[0] == '\\' ? '\\' : '/';

  // The part of `url` after its path (query, fragment) is kept as written.
  const std::size_t tailAt = std::min(url.find_first_of("?#"), url.size());
  std::string path(url.substr(0, tailAt));
  const std::string_view tail = url.substr(tailAt);
  if (sep == '\\')
    for (char& c : path)
      if (c == '/') c = '\\';
  if (path.empty()) return prefix + std::string(basePath) + std::string(tail);
  if (path[0] != sep) {
    const std::size_t last = basePath.rfind(sep);
    path = std::string(last == std::string_view::npos ? std::string_view() : basePath.substr(0, last + 1)) + path;
  }
  if (path.empty() || path[0] != sep) path.insert(path.begin(), sep);
  return prefix + FoldDots(path, sep) + std::string(tail);
}

}  // namespace engine::loading
