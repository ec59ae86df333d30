/*
 * Decides whether a movie may load data from a URL. It first places the movie in a sandbox from
 * its URL and flags, then checks the target's scheme and, for a remote movie, the target's origin.
 * DataLoadBudget only counts a load's bytes against a cap.
 */
#include "engine/loading/data_load_policy.h"

#include <algorithm>
#include <cctype>

#include "engine/loading/url_resolve.h"

namespace engine::loading {

namespace {

struct Origin {
  std::string scheme, host, port;
};

Origin OriginOf(std::string_view url) {
  Origin o;
  o.scheme = UrlScheme(url);
  // Skips the scheme and its colon; a URL without "//" after them has no host, and its port stays
  // empty.
  std::string_view rest = url.substr(std::min(url.size(), o.scheme.size() + 1));
  if (rest.substr(0, 2) != "//") return o;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#\\"), rest.size()));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const std::size_t colon = authority.find(':');
  for (const char c : authority.substr(0, colon))
    o.host += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  o.port =
      colon == std::string_view::npos ? (o.scheme == "https" ? "443" : "80") : std::string(authority.substr(colon + 1));
  return o;
}

// The last two labels ("www.example.com" -> "example.com").
std::string_view SuperDomain(std::string_view host) {
  const std::size_t last = host.rfind('.');
  // A host with no dot, or with only a leading dot, is its own super domain; this check also keeps
  // `last - 1` from going below zero.
  if (last == std::string_view::npos || last == 0) return host;
  const std::size_t before = host.rfind('.', last - 1);
  return before == std::string_view::npos ? host : host.substr(before + 1);
}

bool IsLocal(const std::string& scheme) { return scheme == "file" || scheme.empty(); }
bool IsNetwork(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

LoadPermission Allow() { return {true, {}}; }
LoadPermission Refuse(std::string_view target, const std::string& why) {
  return {false, "load refused: " + std::string(target.substr(0, 200)) + ": " + why};
}

}  // namespace

Sandbox SandboxOf(const MovieSecurity& movie) {
  if (IsNetwork(UrlScheme(movie.url))) return Sandbox::Remote;
  if (!movie.enforceLocalSecurity) return Sandbox::LocalTrusted;
  return movie.useNetwork ? Sandbox::LocalWithNetwork : Sandbox::LocalWithFile;
}

LoadPermission CheckDataLoad(const MovieSecurity& movie, std::string_view targetUrl) {
  const Sandbox sandbox = SandboxOf(movie);
  const std::string scheme = UrlScheme(targetUrl);
  // An empty scheme counts as local, the same as file.
  if (IsLocal(scheme)) {
    if (sandbox == Sandbox::LocalTrusted || sandbox == Sandbox::LocalWithFile) return Allow();
    return Refuse(targetUrl, sandbox == Sandbox::Remote ? "a movie from the network reads no local file"
                                                        : "a local movie with network access reads no local file");
  }
  if (!IsNetwork(scheme)) return Refuse(targetUrl, "only file and http(s) data load");
  switch (sandbox) {
    case Sandbox::LocalTrusted:
      return Allow();
    case Sandbox::LocalWithFile:
      return Refuse(targetUrl, "a local movie without network access reads no network data");
    case Sandbox::LocalWithNetwork:
      return Refuse(targetUrl, "no policy file allows a local movie to read it");
    case Sandbox::Remote:
      break;
  }
  const Origin from = OriginOf(movie.url), to = OriginOf(targetUrl);
  // SWF 7 and later need the scheme, host and port to match exactly; earlier versions compare only
  // the last two labels, so "a.example.com" matches "b.example.com".
  const bool same = movie.swfVersion >= 7 ? from.scheme == to.scheme && from.host == to.host && from.port == to.port
                                          : SuperDomain(from.host) == SuperDomain(to.host);
  // An empty host never counts as a match, even when both URLs lack one.
  if (same && !to.host.empty()) return Allow();
  return Refuse(targetUrl, "another domain (" + to.host + ") than the movie's (" + from.host + ")");
}

bool DataLoadBudget::Add(std::uint64_t bytes) {
  // Saturates just past the cap, so no sum can wrap.
  total_ = (Exceeded() || bytes > max_ - total_) ? max_ + 1 : total_ + bytes;
  return !Exceeded();
}

std::string DataLoadBudget::Reason() const {
  return "data load stopped: over the " + std::to_string(max_) + "-byte limit";
}

}  // namespace engine::loading
