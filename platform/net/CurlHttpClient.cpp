/*
 * Runs HTTP requests through one libcurl multi handle. Send checks a request, builds a Transfer
 * around an easy handle and adds it to the multi handle; a request that cannot start goes to
 * refused_ instead. Poll drives curl, which calls the Transfer's static functions with the
 * Transfer as user data, then collects the finished ones and runs their callbacks. Plain http is
 * checked twice, on the URL before sending and on the connected address. An easy handle must leave
 * the multi handle before its Transfer is destroyed. The client's state has no lock.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string_view>

#include "base/Log.h"
#include "platform/core/App.h"

namespace platform {

// Sections: policy checks (URLs, headers, loopback), one transfer, the client.

// ---- policy checks ----------------------------------------------------------------------

namespace {

constexpr char kPlainHttpRefused[] = "plain http is allowed only to loopback addresses";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating NUL of its string, so NUL is ruled out separately.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

bool IsSafeHeaderValue(std::string_view v) {
  // The explicit length 3 keeps the NUL in the search set; a view made from the bare literal would
  // end before it.
  return v.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Checks a literal IPv4 address in 127.0.0.0/8 (dotted quad, decimal only).
bool IsLoopbackIpv4(std::string_view h) {
  int parts = 0;
  std::size_t i = 0;
  int first = -1;
  while (i <= h.size()) {
    std::size_t j = h.find('.', i);
    if (j == std::string_view::npos) j = h.size();
    const std::string_view part = h.substr(i, j - i);
    // At most three digits keep value at 999 or less, so it cannot overflow. The test for an empty
    // part rejects "127..1" and a trailing dot.
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    if (parts == 0) first = value;
    ++parts;
    i = j + 1;
    if (j == h.size()) break;
  }
  return parts == 4 && first == 127;
}

// Both fields are in lower case, so callers compare them directly. The host of an IPv6 URL keeps
// its brackets, which IsLoopbackHost strips.
struct UrlParts {
  std::string scheme;
  std::string host;
};

// Parses an absolute URL with curl's own parser, so the check sees the host curl will use.
std::optional<UrlParts> ParseUrl(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<UrlParts> out;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      out = UrlParts{LowerAscii(scheme), LowerAscii(host)};
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return out;
}

// Empty when the request may be sent, else why not.
std::string CheckRequest(const HttpRequest& r) {
  if (!IsToken(r.method)) return "invalid HTTP method";
  const std::optional<UrlParts> url = ParseUrl(r.url);
  if (!url) return "invalid URL";
  if (url->scheme != "http" && url->scheme != "https") {
    return "unsupported URL scheme \"" + url->scheme + "\"";
  }
  // Judges only the host written in the URL; the address it resolves to is checked by OnPrerequest
  // once connected.
  if (url->scheme == "http" && !IsLoopbackHost(url->host)) return kPlainHttpRefused;
  for (const auto& [name, value] : r.headers) {
    // The name may be shown; the value may be a secret and is never put in the message.
    if (!IsToken(name)) return "invalid header name";
    if (!IsSafeHeaderValue(value)) return "header value of \"" + name + "\" holds CR, LF or NUL";
  }
  return {};
}

void CurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  std::string h = LowerAscii(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (h == "localhost" || h == "localhost.") return true;
  if (h == "::1" || h == "0:0:0:0:0:0:0:1") return true;
  if (h.starts_with("::ffff:")) return IsLoopbackIpv4(std::string_view(h).substr(7));
  return IsLoopbackIpv4(h);
}

std::string HttpResponse::ErrorText() const {
  if (!error.empty()) return error;
  if (status >= 200 && status < 300) return {};
  return "HTTP " + std::to_string(status);
}

// ---- one transfer -----------------------------------------------------------------------

struct CurlHttpClient::Transfer {
  HttpRequestId id = 0;
  // Must live as long as the transfer: curl reads the body straight from here, without a copy.
  HttpRequest request;
  Callback callback;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Set by OnBody or OnPrerequest when they stop the transfer; Finish prefers it to curl's own,
  // more general error text.
  std::string policyError;

  ~Transfer() {
    // The easy handle goes first, since it still refers to the header list. Both steps cope with a
    // Setup that stopped halfway.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::size_t limit = t->request.maxBodyBytes;
    // Written as a subtraction so that no sum can overflow; n > limit is tested first to keep
    // limit - n from wrapping. With a limit of 100 and 60 bytes held, a chunk of 40 fits (60 > 60
    // is false) and one of 41 fails (60 > 59).
    if (limit > 0 && (n > limit || t->response.body.size() > limit - n)) {
      t->policyError = "response body larger than " + std::to_string(limit) + " bytes";
      return 0;  // curl ends the transfer
    }
    t->response.body.insert(t->response.body.end(), reinterpret_cast<std::uint8_t*>(data),
                            reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A new status line is a new response (a redirect, or an interim 1xx): its fields and
    // body replace the earlier ones.
    if (t->response.headers.AddResponseLine(std::string_view(data, n))) t->response.body.clear();
    return n;
  }

  // Runs before each request goes out on a connection, redirects included: plain http must
  // have reached a loopback address, whatever the host name said.
  static int OnPrerequest(void* user, char* primaryIp, char* /*localIp*/, int /*primaryPort*/,
                          int /*localPort*/) {
    auto* t = static_cast<Transfer*>(user);
    char* scheme = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_SCHEME, &scheme);
    // curl may report the scheme in upper case.
    const bool plain = scheme && LowerAscii(scheme) == "http";
    if (plain && !IsLoopbackHost(primaryIp ? primaryIp : "")) {
      t->policyError = kPlainHttpRefused;
      return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
  }

  // On false the caller just drops the Transfer, whose destructor frees what was created so far.
  bool Setup(const HttpClientOptions& options) {
    easy = curl_easy_init();
    if (!easy) return false;
    // A request's own time-outs replace the client's as a whole; a field left at its default is
    // not filled in from the options.
    const HttpTimeouts timeouts = request.timeouts.value_or(options.timeouts);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    // Loopback never goes through a proxy, so the address check sees the real peer.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeouts.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::OnPrerequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);

    const std::string& method = request.method;
    if (method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      if (method == "POST" || !request.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        // An empty body still needs a non-null pointer, or curl reads from stdin.
        static const char kEmpty = 0;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         request.body.empty() ? &kEmpty
                                              : reinterpret_cast<const char*>(request.body.data()));
      }
      // Changes only the method word; the shape of the request follows the options set above. A
      // PUT with a body thus goes out like a POST under the name PUT.
      if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    for (const auto& [name, value] : request.headers) {
      // curl drops a field written "Name:" and sends an empty one written "Name;".
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      // On failure curl_slist_append returns null and leaves the old list as it was; holding the
      // result apart lets the destructor still free that list.
      curl_slist* next = curl_slist_append(headerList, line.c_str());
      if (!next) return false;
      headerList = next;
    }
    if (method != "GET" && method != "HEAD" && !request.headers.Has("Expect")) {
      // No "100-continue" round trip before the body.
      curl_slist* next = curl_slist_append(headerList, "Expect:");
      if (!next) return false;
      headerList = next;
    }
    if (headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    return true;
  }

  // Runs after the easy handle has left the multi handle but before its cleanup, as
  // curl_easy_getinfo needs it alive. A status such as 404 arrives with CURLE_OK, so error stays
  // empty and only the status tells.
  void Finish(CURLcode code) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
      response.effectiveUrl = effective;
    }
    if (code != CURLE_OK) {
      if (!policyError.empty()) {
        response.error = policyError;
      } else if (errorBuffer[0] != '\0') {
        response.error = errorBuffer;
      } else {
        response.error = curl_easy_strerror(code);
      }
      if (response.error.empty()) response.error = "request failed";
    }
  }
};

// ---- the client -------------------------------------------------------------------------

CurlHttpClient::CurlHttpClient(HttpClientOptions options) : options_(std::move(options)) {
  CurlGlobalInit();
  multi_ = curl_multi_init();
  // Not fatal: Send then fails each request through its callback.
  if (!multi_) base::LogError("HttpClient: curl_multi_init failed");
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& [id, t] : transfers_) {
    if (t->easy && multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::Fail(HttpRequestId id, Callback callback, std::string error) {
  refused_.push_back(Refused{id, std::move(callback), std::move(error)});
}

HttpRequestId CurlHttpClient::Send(HttpRequest request, Callback callback) {
  // Taken before the checks, so a refused request also has an id that Cancel can find in refused_.
  const HttpRequestId id = nextId_++;
  if (std::string why = CheckRequest(request); !why.empty()) {
    Fail(id, std::move(callback), std::move(why));
    return id;
  }
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->request = std::move(request);
  t->callback = std::move(callback);
  if (!multi_ || !t->Setup(options_)) {
    // The callback has already moved into t, so it is taken back from there.
    Fail(id, std::move(t->callback), "could not set the request up");
    return id;
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), t->easy) != CURLM_OK) {
    Fail(id, std::move(t->callback), "could not start the request");
    return id;
  }
  // Moving the unique_ptr leaves the Transfer at the same address, which curl holds as user data.
  transfers_.emplace(id, std::move(t));
  return id;
}

void CurlHttpClient::Cancel(HttpRequestId id) {
  std::erase_if(refused_, [&](const Refused& r) { return r.id == id; });
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
  transfers_.erase(it);
}

std::size_t CurlHttpClient::ActiveCount() const { return transfers_.size() + refused_.size(); }

void CurlHttpClient::Poll() {
  struct Done {
    Callback callback;
    HttpResponse response;
  };
  // Results are first moved here out of refused_ and transfers_, so callbacks can change both
  // containers and a nested Poll does not deliver the same result twice.
  std::vector<Done> done;
  for (Refused& r : refused_) {
    HttpResponse response;
    response.error = std::move(r.error);
    done.push_back(Done{std::move(r.callback), std::move(response)});
  }
  refused_.clear();

  if (multi_ && !transfers_.empty()) {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does what is possible without waiting for the network, so a transfer moves on only through
    // repeated Polls.
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      // Read before the removal below, because curl_multi_remove_handle invalidates msg.
      const CURLcode code = msg->data.result;
      curl_multi_remove_handle(multi, msg->easy_handle);
      if (!t) continue;
      auto it = transfers_.find(t->id);
      if (it == transfers_.end()) continue;
      t->Finish(code);
      done.push_back(Done{std::move(t->callback), std::move(t->response)});
      transfers_.erase(it);
    }
  }
  // Callbacks last: they may send, cancel or even poll again.
  for (Done& d : done) {
    if (!d.callback) continue;
    // An exception that left this loop would lose the remaining results, since their transfers are
    // already gone and cannot report again.
    try {
      d.callback(std::move(d.response));
    } catch (const std::exception& e) {
      base::LogError(std::string("HttpClient: a completion callback threw: ") + e.what());
    }
  }
}

}  // namespace platform
