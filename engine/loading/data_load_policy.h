#pragma once
// Which data (LoadVars, XML, loadVariables) a movie may load, after the
// reference player's security sandboxes, and how much of it.
//
// A movie from http(s) is "remote": it reads no local file, and reads network
// data from its own domain only (SWF 7 and later: the same scheme, host and
// port; SWF 6 and earlier: the same last two host labels). Cross-domain
// policy files are not fetched, so other domains are refused. A local movie in
// a hosting application is local-trusted (the hosted control turns local
// security off) and reads both; with local security enforced it reads local
// files only, or network data only when its file asked for network access
// (neither then reads another domain's data without a policy file).
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::loading {

enum class Sandbox { Remote, LocalTrusted, LocalWithFile, LocalWithNetwork };

struct MovieSecurity {
  std::string url;          // the movie's own URL
  int swfVersion = 8;       // from the movie's header
  bool useNetwork = false;  // the FileAttributes flag
  bool enforceLocalSecurity = false;
};

Sandbox SandboxOf(const MovieSecurity& movie);

struct LoadPermission {
  bool allowed = false;
  std::string reason;  // when refused: the line for stderr
};

// `targetUrl` is absolute (see ResolveUrl).
LoadPermission CheckDataLoad(const MovieSecurity& movie, std::string_view targetUrl);

// A data load stops once its body passes this size.
inline constexpr std::uint64_t kMaxDataLoadBytes = 16u << 20;

// Counts a load's bytes as they arrive; Add fails (and stays failed) once the
// total passes the cap, so the loader can stop the transfer.
class DataLoadBudget {
 public:
  explicit DataLoadBudget(std::uint64_t maxBytes = kMaxDataLoadBytes) : max_(maxBytes) {}
  bool Add(std::uint64_t bytes);
  std::uint64_t Total() const { return total_; }
  bool Exceeded() const { return total_ > max_; }
  std::string Reason() const;

 private:
  std::uint64_t max_;
  std::uint64_t total_ = 0;
};

}  // namespace engine::loading
