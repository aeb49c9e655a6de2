#pragma once
// HTTP requests without threads of their own: `Poll()` moves every running transfer on and calls
// the callbacks of the finished ones, so completions always come on the thread that polls (the
// main thread, once per frame through the frame loop).
//
//   platform::HttpRequest req;
//   req.url = "https://cdn.example.com/a.bin";
//   req.headers.Add("X-Token", token);
//   client.Send(std::move(req), [](platform::HttpResponse r) { ... r.Succeeded() ... });
//
// Rules the client enforces for every request, redirects included:
// - only http and https; TLS certificates and host names are verified (an extra CA file may
//   be configured); plain http only to a loopback address, so nothing sent in the clear ever
//   leaves the machine;
// - header names must be tokens and values may not hold CR, LF or NUL (no header injection);
// - connect and low-speed time-outs, so a peer that stops answering fails the request.
// A refused request fails through its callback in the next Poll, never inside Send.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "platform/net/HttpHeaders.h"

namespace platform {

struct HttpTimeouts {
  // Time allowed to establish the connection (TCP and TLS).
  long connectMs = 15000;
  // The transfer fails when it moves fewer than `lowSpeedBytesPerSecond` bytes per second
  // for `lowSpeedSeconds` seconds in a row (waiting for an answer counts).
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 30;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Sent in this order. An empty value is sent as an empty field.
  HttpHeaders headers;
  base::Bytes body;
  // Defaults of the client when not given.
  std::optional<HttpTimeouts> timeouts;
  // Redirects repeat every header to the new address, wherever it is: requests that carry a
  // secret in a header turn this off, and a redirect is then simply the response.
  bool followRedirects = true;
  // Largest response body taken; a longer one fails the request ("response body larger than
  // N bytes"). 0: no limit.
  std::size_t maxBodyBytes = 0;
};

struct HttpResponse {
  // Status of the last response (after redirects); 0 when none arrived.
  long status = 0;
  // Fields of the last response only.
  HttpHeaders headers;
  base::Bytes body;
  // Empty when a response arrived (whatever its status); else what went wrong.
  std::string error;
  // The address that gave the response, after redirects.
  std::string effectiveUrl;

  bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
  // The transport error, or "HTTP <status>" for an unsuccessful status; empty on success.
  std::string ErrorText() const;
};

struct HttpClientOptions {
  HttpTimeouts timeouts;
  // PEM file of trusted certificates used instead of the system store; empty for the system's.
  std::string caFile;
  long maxRedirects = 8;
};

using HttpRequestId = std::uint64_t;

// The client interface. The process-wide client is made by the installed back end (libcurl's by
// default, `CurlHttpClient`); a test or another platform installs its own with `UseBackend`.
class HttpClient {
 public:
  using Callback = std::function<void(HttpResponse)>;
  using Factory = std::function<std::unique_ptr<HttpClient>(HttpClientOptions)>;

  virtual ~HttpClient() = default;

  // Starts the request; the callback runs once, from a later Poll. Returns its id (never 0).
  virtual HttpRequestId Send(HttpRequest request, Callback callback) = 0;
  // Drops a request that has not completed; its callback is not called.
  virtual void Cancel(HttpRequestId id) = 0;
  // Moves transfers on and calls the callbacks of those that finished. Callbacks may send,
  // cancel or poll again.
  virtual void Poll() = 0;
  // Requests sent whose callback has not run yet.
  virtual std::size_t ActiveCount() const = 0;
  virtual const HttpClientOptions& Options() const = 0;
  virtual void SetOptions(HttpClientOptions options) = 0;

  // The process-wide client, polled by the current App once per frame (a frame service,
  // registered on first use and again after an App reset).
  static HttpClient& Shared();
  // Drops the shared client and every request it runs (tests).
  static void ResetShared();
  // Chooses the back end that makes the shared client from now on (start-up, tests); an empty
  // factory restores libcurl's. The current shared client is dropped.
  static void UseBackend(Factory factory);
};

// True for "localhost" and literal loopback addresses (127.0.0.0/8, ::1), brackets allowed.
bool IsLoopbackHost(std::string_view host);

}  // namespace platform
