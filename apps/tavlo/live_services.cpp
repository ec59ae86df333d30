#include "apps/tavlo/live_services.h"

#include <filesystem>
#include <iostream>

#include "platform/services/process_launcher.h"
#include "platform/services/url_opener.h"
#include "platform/text.h"

namespace {

// The help page: installed beside the program's data, else in the source tree.
std::string HelpPage(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  for (const std::string& dir : {std::string(TAVLO_HELP_DIR), std::string(TAVLO_SOURCE_HELP_DIR)}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir + "/" + name, ec)) return dir + "/" + name;
  }
  return {};
}

}  // namespace

std::string HelpUrl(const std::string& target) {
  // "file:tavlo.htm#Main_Contents": a page of the program's help and a place in it.
  std::string page = target.rfind("file:", 0) == 0 ? target.substr(5) : target;
  const std::size_t hash = page.find('#');
  const std::string place = hash == std::string::npos ? "" : page.substr(hash);
  page = HelpPage(page.substr(0, hash));
  return page.empty() ? "" : "file://" + page + place;
}

void UseDesktopServices(Device& device) {
  device.systemLauncher = [&device](const WString& program, const WString& commandLine) {
    if (program != u"peghelp.exe") return;
    const std::string url = HelpUrl(ToUtf8(commandLine));
    if (url.empty()) {
      std::cerr << "tavlo: the help page " << ToUtf8(commandLine) << " is not installed\n";
    } else if (device.hostUrlOpener && !device.hostUrlOpener(url)) {
      std::cerr << "tavlo: the desktop could not open " << url << "\n";
    }
  };
}

bool StartSecondInstance(const std::string& argument) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  return !ec && LaunchProcess(self, argument);
}
