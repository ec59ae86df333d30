#pragma once
// Handing a URL to the desktop (the live device's side of ControlSite::OpenUrl).
#include <string>

// Absolute path of `program` found in the PATH list `searchPath` (":"-separated)
// as an executable regular file; empty when there is none.
std::string FindInSearchPath(const std::string& program, const std::string& searchPath);

// Opens an http, https or mailto URL, or a file URL of a plain non-executable
// file, with xdg-open from PATH, started without a shell. False (nothing
// started) for any other URL, a URL with control characters or a leading '-',
// or when xdg-open is missing.
bool OpenUrlOnDesktop(const std::string& url);
