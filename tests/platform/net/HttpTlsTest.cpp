/*
 * Sends real HTTPS requests from CurlHttpClient to a local httplib TLS server and checks which
 * certificates the client accepts. Each test makes a self-signed certificate, hands it to the
 * server, starts the server and then reads its port for the URL. Send delivers its result through
 * a callback, so the tests poll the client until that callback has filled an optional.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/net/CurlHttpClient.h"
#include "support/HttpTestServer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_http::PollUntil;

// A TLS server whose self-signed certificate is in no trust store: refused by default,
// accepted once its certificate is given as the CA file.
TEST(Http_Tls, SelfSignedCertificateNeedsItsCa) {
  testing_http::TempDir dir;
  auto cert = testing_http::SelfSignedCert::Make(dir / "ca.pem");
  ASSERT_FALSE(cert.pemFile.empty());
  testing_http::TestHttpServer server(
      std::make_unique<httplib::SSLServer>(cert.cert.get(), cert.key.get()));
  server.server().Get("/secure", [](const httplib::Request&, httplib::Response& s) {
    s.set_content("tls ok", "text/plain");
  });
  ASSERT_GT(server.Start(), 0);

  // Builds a new client per call, so the two attempts share no client state. If polling times out,
  // the check fails and an empty HttpResponse comes back, which avoids reading an empty optional.
  auto fetch = [&](HttpClientOptions options, const std::string& host) {
    CurlHttpClient client(options);
    HttpRequest req;
    req.url = "https://" + host + ":" + std::to_string(server.Port()) + "/secure";
    std::optional<HttpResponse> got;
    client.Send(req, [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(PollUntil(client, [&] { return got.has_value(); }, 10s));
    return got.value_or(HttpResponse{});
  };

  HttpClientOptions untrusted;
  untrusted.timeouts.connectMs = 3000;
  const HttpResponse refused = fetch(untrusted, "127.0.0.1");
  EXPECT_FALSE(refused.Succeeded());
  EXPECT_FALSE(refused.error.empty());
  EXPECT_EQ(refused.status, 0);
  // Looking for "certificate" in the text keeps an unrelated failure, such as a refused
  // connection, from passing as a TLS refusal.
  EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;

  // Only caFile differs from the refused attempt, so a success here is due to the CA.
  HttpClientOptions trusted = untrusted;
  trusted.caFile = cert.pemFile;
  const HttpResponse accepted = fetch(trusted, "127.0.0.1");
  EXPECT_TRUE(accepted.Succeeded()) << accepted.ErrorText();
  EXPECT_EQ(std::string(accepted.body.begin(), accepted.body.end()), "tls ok");
}

// A certificate that chains to a trusted CA but names another host is refused: the host name is
// checked, not only the chain.
TEST(Http_Tls, TrustedCertificateForAnotherHostIsRefused) {
  testing_http::TempDir dir;
  auto cert = testing_http::SelfSignedCert::Make(dir / "ca.pem", "DNS:other.example");
  ASSERT_FALSE(cert.pemFile.empty());
  testing_http::TestHttpServer server(
      std::make_unique<httplib::SSLServer>(cert.cert.get(), cert.key.get()));
  bool served = false;
  server.server().Get("/secure", [&](const httplib::Request&, httplib::Response& s) {
    served = true;
    s.set_content("must not arrive", "text/plain");
  });
  ASSERT_GT(server.Start(), 0);

  HttpClientOptions options;
  options.timeouts.connectMs = 3000;
  // Trusting the certificate itself leaves the name as the sole mismatch: it is issued for
  // other.example, while the URL asks for 127.0.0.1.
  options.caFile = cert.pemFile;
  CurlHttpClient client(options);
  HttpRequest req;
  req.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/secure";
  std::optional<HttpResponse> got;
  client.Send(req, [&](HttpResponse r) { got = std::move(r); });
  ASSERT_TRUE(PollUntil(client, [&] { return got.has_value(); }, 10s));
  EXPECT_FALSE(got->Succeeded());
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(got->error.empty());
  EXPECT_FALSE(served) << "no request may reach a server whose name does not match";
}

}  // namespace
}  // namespace platform
