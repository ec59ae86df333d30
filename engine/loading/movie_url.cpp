#include "engine/loading/movie_url.h"

#include <algorithm>

#include "platform/text.h"

namespace {

bool StartsWithNoCase(const WString& text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char16_t a, char16_t b) {
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return lower(a) == lower(b);
  });
}

}  // namespace

MovieUrl ParseMovieUrl(const WString& url) {
  MovieUrl out;
  if (url.empty()) return out;
  constexpr std::u16string_view kFile = u"file://";
  if (StartsWithNoCase(url, kFile)) {
    WString path = url.substr(kFile.size());
    if (path.empty()) {
      out.kind = MovieUrl::Kind::Invalid;
      out.error = "the file URL names no file";
    } else if (path[0] != u'\\' && path[0] != u'/') {
      out.kind = MovieUrl::Kind::Invalid;
      out.error = "the file URL needs a rooted path (\\... or /...)";
    } else {
      out.kind = MovieUrl::Kind::File;
      out.path = std::move(path);
    }
    return out;
  }
  for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://")}) {
    if (!StartsWithNoCase(url, scheme)) continue;
    if (url.size() == scheme.size()) {
      out.kind = MovieUrl::Kind::Invalid;
      out.error = "the URL names no host";
    } else {
      out.kind = MovieUrl::Kind::Http;
      out.url = ToUtf8(url);
    }
    return out;
  }
  out.kind = MovieUrl::Kind::Invalid;
  out.error = "unsupported URL (only file:// and http:// movies load): " + ToUtf8(url);
  return out;
}
