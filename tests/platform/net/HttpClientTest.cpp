/*
 * Exercises the HTTP client against local test servers: what goes over the wire, how responses,
 * redirects, limits and failures are reported, and which requests are refused before sending. Send
 * only starts a request; its callback runs from a later Poll, so the tests have to keep polling,
 * directly or through the App's Tick for the shared client. Raw servers play back fixed bytes and
 * record what they receive, which lets a test check exact header text or that nothing arrived. The
 * last part swaps in a scripted back end to test how the shared client is chosen and driven.
 */
#include "platform/net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/App.h"
#include "support/HttpTestServer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_http::PollUntil;
using testing_http::RawTestServer;
using testing_http::TestHttpServer;

// One second of low speed is enough to give up, which keeps the test with the silent server short.
HttpClientOptions ShortTimeouts() {
  HttpClientOptions o;
  o.timeouts.connectMs = 2000;
  o.timeouts.lowSpeedSeconds = 1;
  return o;
}

// Sends one request and polls until it completes (bounded).
std::optional<HttpResponse> RoundTrip(HttpClient& client, HttpRequest request) {
  std::optional<HttpResponse> got;
  client.Send(std::move(request), [&](HttpResponse r) { got = std::move(r); });
  // An empty result means that the request did not complete in time. A request that failed still
  // completes and returns a response holding its error, so callers check the two cases separately.
  if (!PollUntil(client, [&] { return got.has_value(); }, 10s)) return std::nullopt;
  return got;
}

TEST(Http_Client, GetSendsOrderedHeadersAndEmptyFields) {
  RawTestServer server({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Custom-Thing: v1\r\n"
                        "Connection: close\r\n\r\nhello"});
  CurlHttpClient client(ShortTimeouts());
  HttpRequest req;
  req.url = server.Url("/a?q=1");
  req.headers.Add("X-Zeta", "1");
  // libcurl takes "Name:" with nothing after it as an order to drop the header. An empty field
  // needs its own form to be sent at all, hence the check on the raw request below.
  req.headers.Add("X-Empty", "");
  req.headers.Add("X-Alpha", "two words");
  const auto r = RoundTrip(client, req);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(std::string(r->body.begin(), r->body.end()), "hello");
  // Response fields are found whatever the letter case.
  ASSERT_NE(r->headers.Find("x-custom-thing"), nullptr);
  EXPECT_EQ(*r->headers.Find("X-CUSTOM-THING"), "v1");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& head = requests[0];
  EXPECT_TRUE(head.starts_with("GET /a?q=1 HTTP/1.1\r\n")) << head;
  const auto zeta = head.find("\r\nX-Zeta: 1\r\n");
  const auto empty = head.find("\r\nX-Empty:\r\n");
  const auto alpha = head.find("\r\nX-Alpha: two words");
  // These must be fatal: npos is the largest value, so a missing header could otherwise still
  // satisfy the order checks that follow.
  ASSERT_NE(zeta, std::string::npos) << head;
  ASSERT_NE(empty, std::string::npos) << head;
  ASSERT_NE(alpha, std::string::npos) << head;
  EXPECT_LT(zeta, empty);
  EXPECT_LT(empty, alpha);
}

TEST(Http_Client, RedirectKeepsOnlyTheLastResponseHeaders) {
  // Both responses close their connection, so the followed request arrives on a new one and is
  // answered by the second text.
  RawTestServer server({"HTTP/1.1 302 Found\r\nLocation: /next\r\nX-First: 1\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n",
                        "HTTP/1.1 200 OK\r\nX-Second: 2\r\nContent-Length: 2\r\n"
                        "Connection: close\r\n\r\nok"});
  CurlHttpClient client(ShortTimeouts());
  HttpRequest req;
  req.url = server.Url("/start");
  const auto r = RoundTrip(client, req);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
  EXPECT_EQ(std::string(r->body.begin(), r->body.end()), "ok");
  // Fields of the 302 response must not mix with those of the final one, or a caller could read a
  // header that the last server reply never sent.
  EXPECT_FALSE(r->headers.Has("X-First"));
  EXPECT_TRUE(r->headers.Has("x-second"));
  EXPECT_EQ(r->effectiveUrl, server.Url("/next"));
  EXPECT_EQ(server.Requests().size(), 2u);

  // Without following, the redirect itself is the answer and nothing more is sent.
  RawTestServer again({"HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n"
                       "Connection: close\r\n\r\n"});
  HttpRequest stay;
  stay.url = again.Url("/start");
  stay.followRedirects = false;
  const auto s = RoundTrip(client, stay);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->status, 302);
  // A redirect that is not followed completes with its status but does not count as success.
  EXPECT_FALSE(s->Succeeded());
  EXPECT_EQ(again.Requests().size(), 1u);
}

TEST(Http_Client, PostBodyAndServerErrorStatus) {
  TestHttpServer server;
  // Echoes the body and the content type together, so one comparison shows that both arrived
  // unchanged.
  server.server().Post("/echo", [](const httplib::Request& q, httplib::Response& s) {
    s.set_content(q.body + "|" + q.get_header_value("Content-Type"), "text/plain");
  });
  server.server().Get("/boom", [](const httplib::Request&, httplib::Response& s) {
    s.status = 500;
    s.set_content("broken", "text/plain");
  });
  ASSERT_GT(server.Start(), 0);
  CurlHttpClient client(ShortTimeouts());

  HttpRequest post;
  post.method = "POST";
  post.url = server.Url("/echo");
  post.headers.Add("Content-Type", "application/x-msgpack");
  const std::string payload(3000, 'p');  // above curl's 100-continue threshold
  post.body.assign(payload.begin(), payload.end());
  const auto p = RoundTrip(client, post);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->Succeeded()) << p->ErrorText();
  EXPECT_EQ(std::string(p->body.begin(), p->body.end()), payload + "|application/x-msgpack");

  HttpRequest get;
  get.url = server.Url("/boom");
  const auto e = RoundTrip(client, get);
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->Succeeded());
  // The error field stays empty because the exchange itself worked. ErrorText() then builds its
  // message from the status, and the body remains available to the caller.
  EXPECT_TRUE(e->error.empty());
  EXPECT_EQ(e->status, 500);
  EXPECT_EQ(e->ErrorText(), "HTTP 500");
  EXPECT_EQ(std::string(e->body.begin(), e->body.end()), "broken");
}

TEST(Http_Client, BodyOverTheRequestsLimitFailsTheRequest) {
  TestHttpServer server;
  server.server().Get("/big", [](const httplib::Request&, httplib::Response& s) {
    s.set_content(std::string(200000, 'b'), "application/octet-stream");
  });
  ASSERT_GT(server.Start(), 0);
  CurlHttpClient client(ShortTimeouts());
  HttpRequest req;
  req.url = server.Url("/big");
  // The limit is inclusive: a body of 200000 bytes passes at 200000 and fails at 199999. The limit
  // of 10 is far below the body's size.
  for (const std::size_t limit : {std::size_t{200000}, std::size_t{199999}, std::size_t{10}}) {
    SCOPED_TRACE(limit);
    req.maxBodyBytes = limit;
    const auto r = RoundTrip(client, req);
    ASSERT_TRUE(r);
    if (limit >= 200000) {
      EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
      EXPECT_EQ(r->body.size(), 200000u);
    } else {
      EXPECT_FALSE(r->Succeeded());
      EXPECT_EQ(r->error, "response body larger than " + std::to_string(limit) + " bytes");
    }
  }
}

TEST(Http_Client, SlowConnectionRefusedAndUnansweredRequestFail) {
  CurlHttpClient client(ShortTimeouts());
  HttpRequest refused;
  // Nothing listens on this port, so the connection is refused at once. No response line is ever
  // read, which leaves the status at 0.
  refused.url = "http://127.0.0.1:" + std::to_string(testing_http::UnusedLoopbackPort()) + "/";
  const auto r = RoundTrip(client, refused);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Succeeded());
  EXPECT_FALSE(r->error.empty());
  EXPECT_EQ(r->status, 0);

  // A peer that takes the request and never answers is given up by the low-speed rule.
  RawTestServer silent({""});
  HttpRequest hung;
  hung.url = silent.Url("/never");
  const auto start = std::chrono::steady_clock::now();
  const auto h = RoundTrip(client, hung);
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->Succeeded());
  EXPECT_FALSE(h->error.empty());
  // Five seconds leaves room above the one-second rule but stays below the ten seconds after which
  // RoundTrip itself gives up.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(Http_Client, RefusesUnsafeRequestsBeforeSending) {
  // The server has a good answer ready, so a request that slipped through would succeed and also
  // show up in Requests().
  RawTestServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
  struct Case {
    const char* what;
    std::string url;
    std::string name;
    std::string value;
    const char* error;
  };
  // Line breaks in a value would let it start a header of its own, as the first case tries. The
  // URL cases cover unencrypted http to another host, a scheme that is not accepted and text that
  // is not a URL.
  const Case cases[] = {
      {"CR LF in a value", server.Url("/"), "X-A", "a\r\nX-Injected: 1", "CR, LF or NUL"},
      {"bare LF in a value", server.Url("/"), "X-A", "a\nb", "CR, LF or NUL"},
      {"bare CR in a value", server.Url("/"), "X-A", "a\rb", "CR, LF or NUL"},
      {"space in a name", server.Url("/"), "X A", "v", "invalid header name"},
      {"colon in a name", server.Url("/"), "X:A", "v", "invalid header name"},
      {"plain http off loopback", "http://example.com/x", "X-A", "v", "loopback"},
      {"other scheme", "ftp://127.0.0.1/x", "X-A", "v", "scheme"},
      {"not a URL", "::nope::", "X-A", "v", "invalid URL"},
  };
  CurlHttpClient client(ShortTimeouts());
  for (const Case& c : cases) {
    HttpRequest req;
    req.url = c.url;
    req.headers.Add(c.name, c.value);
    bool called = false;
    std::optional<HttpResponse> got;
    client.Send(req, [&](HttpResponse r) {
      called = true;
      got = std::move(r);
    });
    // Even an immediate refusal is reported later, so a caller can finish its own work after Send
    // before the callback runs.
    EXPECT_FALSE(called) << c.what << ": completes in a later poll, not inside Send";
    // Must be fatal, since the response is read through the optional right after it.
    ASSERT_TRUE(PollUntil(client, [&] { return called; }, 2s)) << c.what;
    EXPECT_FALSE(got->Succeeded()) << c.what;
    EXPECT_NE(got->error.find(c.error), std::string::npos) << c.what << ": " << got->error;
    // The refused value is never repeated in the message.
    EXPECT_EQ(got->error.find("Injected"), std::string::npos) << c.what;
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(Http_Client, CancelledRequestNeverCallsBack) {
  RawTestServer silent({""});
  CurlHttpClient client(ShortTimeouts());
  HttpRequest req;
  req.url = silent.Url("/");
  bool called = false;
  const HttpRequestId id = client.Send(req, [&](HttpResponse) { called = true; });
  // Waits for the server to have the request, so that the cancel meets a transfer already under
  // way and not one still queued.
  PollUntil(client, [&] { return !silent.Requests().empty(); }, 2s);
  client.Cancel(id);
  // The count drops within Cancel itself, with no Poll in between.
  EXPECT_EQ(client.ActiveCount(), 0u);
  // Further polls give a late completion the chance to show itself.
  for (int i = 0; i < 20; ++i) client.Poll();
  EXPECT_FALSE(called);
}

// The shared client is polled by the frame loop, also after the App was reset.
TEST(Http_Client, SharedClientCompletesThroughTheFrameLoop) {
  RawTestServer server({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nhey"});
  // The second round starts from a fresh App and a fresh shared client, so it fails if the link
  // between the two is made only once per process.
  for (int round = 0; round < 2; ++round) {
    App::Reset();
    HttpClient::ResetShared();
    HttpRequest req;
    req.url = server.Url("/tick");
    std::optional<HttpResponse> got;
    HttpClient::Shared().Send(req, [&](HttpResponse r) { got = std::move(r); });
    // The test never polls the client itself; Tick is the only thing that can move the request on.
    EXPECT_TRUE(PollUntil([] { App::Current().Tick(1.0f / 60); }, [&] { return got.has_value(); }))
        << "round " << round;
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->Succeeded()) << got->ErrorText();
  }
  HttpClient::ResetShared();
  App::Reset();
}

TEST(Http_Client, LoopbackHosts) {
  // Covers the whole 127 block and not just its first address, names in either letter case, and
  // IPv6 with or without brackets.
  for (const char* h : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "[::1]", "::1"}) {
    EXPECT_TRUE(IsLoopbackHost(h)) << h;
  }
  // These look close to loopback: a real name or address followed by another domain, an address
  // with a part missing, and a first number that merely begins with 127. A plain prefix test would
  // accept several of them.
  for (const char* h : {"example.com", "128.0.0.1", "127.0.0", "localhost.evil.net", "10.0.0.1",
                        "127.0.0.1.nip.io", "[::2]", "1270.0.0.1"}) {
    EXPECT_FALSE(IsLoopbackHost(h)) << h;
  }
}

TEST(Http_Headers, CaseInsensitiveOrderedFields) {
  HttpHeaders h;
  h.Add("Content-Type", "a");
  h.Add("X-B", "b");
  h.Add("content-type", "c");
  ASSERT_NE(h.Find("CONTENT-TYPE"), nullptr);
  EXPECT_EQ(*h.Find("CONTENT-TYPE"), "a");
  // Set removes all fields of that name, whatever their case, and appends the new one. From type,
  // X-B, type only X-B and the new field remain, so X-B moves to the front.
  h.Set("Content-type", "d");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h.Fields()[0].first, "X-B");
  EXPECT_EQ(*h.Find("content-type"), "d");
  EXPECT_EQ(h.Find("missing"), nullptr);

  HttpHeaders r;
  EXPECT_TRUE(r.AddResponseLine("HTTP/1.1 302 Found\r\n"));
  r.AddResponseLine("X-Old: 1\r\n");
  // A status line begins a new response and clears the fields gathered so far, which is how
  // headers from before a redirect disappear.
  EXPECT_TRUE(r.AddResponseLine("HTTP/2 200\r\n"));
  EXPECT_FALSE(r.Has("X-Old"));
  r.AddResponseLine("X-Long:  first part \t\r\n");
  // A line that starts with a blank continues the field before it. Outer blanks are trimmed and
  // the parts joined with one space.
  r.AddResponseLine("\t second part\r\n");
  r.AddResponseLine("no colon here\r\n");
  r.AddResponseLine("X-Empty:\r\n");
  r.AddResponseLine("\r\n");
  // Only X-Long and X-Empty count; the line without a colon and the closing blank line add
  // nothing.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(*r.Find("x-long"), "first part second part");
  EXPECT_EQ(*r.Find("X-Empty"), "");
}

// A back end that answers every request itself, to show that the shared client is whatever
// back end was chosen and that the frame loop polls it.
class ScriptedClient final : public HttpClient {
 public:
  // The counter belongs to the test and is only pointed at, so it must outlive any polling of this
  // client.
  explicit ScriptedClient(int* polls) : polls_(polls) {}
  HttpRequestId Send(HttpRequest request, Callback callback) override {
    // Only queues the request; the callback waits for Poll. The id is the queue's length after
    // adding, so 1 for the first.
    pending_.push_back({std::move(request), std::move(callback)});
    return pending_.size();
  }
  void Cancel(HttpRequestId) override {}
  void Poll() override {
    ++*polls_;
    // The queue is moved out before the callbacks run. A callback that calls Send then adds to a
    // fresh queue, answered by the next Poll, instead of changing the vector being walked.
    auto pending = std::move(pending_);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    pending_.clear();
    for (auto& [request, callback] : pending) {
      HttpResponse r;
      r.status = 200;
      r.effectiveUrl = request.url;
      callback(std::move(r));
    }
  }
  std::size_t ActiveCount() const override { return pending_.size(); }
  const HttpClientOptions& Options() const override { return options_; }
  void SetOptions(HttpClientOptions options) override { options_ = std::move(options); }

 private:
  int* polls_;
  HttpClientOptions options_;
  std::vector<std::pair<HttpRequest, Callback>> pending_;
};

// Resets the chosen back end and the App whatever the test did, so that nothing leaks on.
class Http_Backend : public ::testing::Test {
 protected:
  void SetUp() override { App::Reset(); }
  void TearDown() override {
    // The back end is put back to the default before the shared client is dropped, so the next
    // client is not built by this test's factory.
    HttpClient::UseBackend({});
    HttpClient::ResetShared();
    App::Reset();
  }
};

TEST_F(Http_Backend, SharedClientComesFromTheChosenBackendAndIsPolledByTheFrameLoop) {
  int polls = 0;
  HttpClient::UseBackend([&polls](HttpClientOptions) { return std::make_unique<ScriptedClient>(&polls); });
  std::string answeredUrl;
  HttpRequest req;
  // The .invalid domain is reserved and never resolves, so an answer can only come from the
  // scripted client.
  req.url = "https://example.invalid/a";
  HttpClient::Shared().Send(std::move(req), [&](HttpResponse r) { answeredUrl = r.effectiveUrl; });
  EXPECT_TRUE(answeredUrl.empty()) << "completions come from the frame loop, never inside Send";
  App::Current().Tick(1.0f / 60.0f);
  EXPECT_EQ(answeredUrl, "https://example.invalid/a");
  // Asks for at least one poll, so the test does not fix how often a single Tick polls.
  EXPECT_GE(polls, 1);

  HttpClient::UseBackend({});
  // No ResetShared comes before this, so UseBackend itself must retire the scripted client that
  // was already in use.
  EXPECT_NE(dynamic_cast<CurlHttpClient*>(&HttpClient::Shared()), nullptr);
}

}  // namespace
}  // namespace platform
