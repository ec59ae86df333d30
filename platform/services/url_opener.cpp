#include "platform/services/url_opener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/services/process_launcher.h"

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
           return p == std::tolower(static_cast<unsigned char>(c));
         });
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A file URL xdg-open may open: a regular file with no execute bit that is not
// a desktop launcher, so opening it cannot start a program.
bool HarmlessFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0 &&
         !EndsWith(path, ".desktop");
}

}  // namespace

std::string FindInSearchPath(const std::string& program, const std::string& searchPath) {
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string folder = searchPath.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder[0] != '/') continue;  // relative entries would depend on the current folder
    const std::string candidate = folder + "/" + program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

bool OpenUrlOnDesktop(const std::string& url) {
  if (url.empty() || url[0] == '-') return false;
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return false;
  const bool web =
      StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "mailto:");
  // A file URL's place in the page (#name) is not part of the file's name.
  if (!web && !(StartsWithNoCase(url, "file:///") && HarmlessFile(url.substr(7, url.find('#') - 7)))) return false;
  const char* path = std::getenv("PATH");
  const std::string opener = FindInSearchPath("xdg-open", path ? path : "/usr/local/bin:/usr/bin:/bin");
  return !opener.empty() && LaunchProcess(opener, url);
}
