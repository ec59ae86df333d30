/*
 * Downloads one http or https URL with libcurl, passing each piece of the body to the caller's
 * sink. It returns an empty string on success or a short reason on failure. The easy handle runs
 * inside a multi handle so that waiting can be interrupted: a stop request calls
 * curl_multi_wakeup, and the loop checks the stop token on every turn.
 */
#include "engine/loading/http_fetch.h"

#include <curl/curl.h>

#include <memory>

namespace {

// libcurl wants its global set-up done once before any handle is made.
bool CurlReady() {
  // A function-local static runs the set-up once, even across several fetch threads, and remembers
  // whether it succeeded.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
  void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};

// Keeps an easy handle attached to a multi handle for the transfer's lifetime.
class Attachment {
 public:
  Attachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
    ok_ = curl_multi_add_handle(multi, easy) == CURLM_OK;
  }
  ~Attachment() {
    // Only a handle that was added gets removed; this runs before the multi and easy handles are
    // cleaned up, because FetchHttp declares those first.
    if (ok_) curl_multi_remove_handle(multi_, easy_);
  }
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
  bool Ok() const { return ok_; }

 private:
  CURLM* multi_;
  CURL* easy_;
  bool ok_ = false;
};

struct WriteState {
  const HttpSink* sink;
  bool aborted = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<WriteState*>(user);
  const size_t bytes = size * count;
  if (!(*state->sink)(std::span(reinterpret_cast<const std::uint8_t*>(data), bytes))) {
    state->aborted = true;
    // Returning less than was given makes libcurl end the transfer with a write error; the flag
    // lets FetchHttp report that case as "aborted".
    return 0;
  }
  return bytes;
}

}  // namespace

std::string FetchHttp(const std::string& url, std::stop_token stop, const HttpSink& sink, std::uint64_t maxBytes,
                      const std::string* postBody) {
  if (!CurlReady()) return "libcurl could not start";
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) return "libcurl could not start";

  WriteState state{&sink};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  // Redirects are followed only to http or https, and five at most.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // HTTP statuses of 400 and above end the transfer as an error, which is reported below with its
  // status number.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls below 1 byte a second for a minute is given up.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Tavlo");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &state);
  if (postBody) {
    // The size is set before the copy so that libcurl copies exactly that many bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
  }

  Attachment attached(multi.get(), e);
  if (!attached.Ok()) return "libcurl could not start";
  // Declared after the handles, so it is gone before they are cleaned up.
  std::stop_callback wake(stop, [m = multi.get()] { curl_multi_wakeup(m); });

  int running = 1;
  while (running > 0) {
    if (stop.stop_requested()) return "cancelled";
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) return "libcurl failed";
    if (running == 0) break;
    // Each wait lasts at most one second, so the stop check comes round even with no activity and
    // no wakeup.
    if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) return "libcurl failed";
  }
  if (stop.stop_requested()) return "cancelled";

  CURLcode result = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) result = msg->data.result;
  }
  if (result == CURLE_OK) return {};
  // This is checked before the status, because a refusal by the sink ends the transfer with an
  // error code of its own.
  if (state.aborted) return "aborted";
  if (result == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    return "HTTP status " + std::to_string(status);
  }
  if (result == CURLE_FILESIZE_EXCEEDED) return "the file is larger than the movie limit";
  return errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(result));
}
