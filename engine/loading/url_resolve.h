#pragma once
// URLs a movie names, made absolute against the movie's own URL the way the
// reference player resolves them: an absolute URL (it has a scheme) stays; a
// rooted one ("/x") keeps the movie's scheme and host; any other replaces the
// movie's file name; "." and ".." parts are folded. File URLs keep the
// separator of the movie's path (a device path "\Movies\a.swf" stays one).
#include <string>
#include <string_view>

namespace engine::loading {

// The scheme in lower case ("http", "file", "javascript"), or empty when the
// URL has none (letters, digits, '+', '-', '.' after a letter, then ':').
std::string UrlScheme(std::string_view url);

std::string ResolveUrl(std::string_view movieUrl, std::string_view url);

// The path of a file URL (after "file://"), or empty when `url` is not one.
std::string FileUrlPath(std::string_view url);

// The folder of a file URL's path, separator included ("/a/b/" for "/a/b/c.swf").
std::string FileUrlFolder(std::string_view url);

}  // namespace engine::loading
