#pragma once
// Downloads an http:// (or https://) URL with libcurl on the calling thread,
// handing the body over piece by piece. Meant for a worker thread: a stop
// request wakes the transfer at once and ends it.
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

// Returns false to abort the transfer.
using HttpSink = std::function<bool(std::span<const std::uint8_t>)>;

// Empty when the whole body was delivered, else why not ("HTTP status 404",
// curl's reason, "cancelled", or "aborted" when the sink said stop). Bodies
// larger than `maxBytes` are refused. With `postBody` the request is a POST of
// those URL-encoded bytes.
std::string FetchHttp(const std::string& url, std::stop_token stop, const HttpSink& sink, std::uint64_t maxBytes,
                      const std::string* postBody = nullptr);
