/*
 * Exercises UriResourceProvider at two levels: turning paths into addresses from a plain table,
 * and real downloads against HTTP servers started by the tests themselves. Downloads run in a
 * ResourceDownloader obtained through ForUriProviders(), which is not owned by a provider, so its
 * running() count covers every provider that uses it. Results arrive through callbacks while the
 * application ticks, so the tests wait with TickUntil and do not read them straight after the
 * call.
 */
#include "player/data/UriResourceProvider.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/WebTestSupport.h"

namespace Corvanta::Player {
namespace {

using namespace std::chrono_literals;
using testing_web::WebTest;

TEST(Uri_ResourceProvider, ResolvesPathsAgainstTheBaseAddress) {
  const std::string base = "https://cdn.example.com:8443/content/v1";
  struct Case {
    const char* path;
    // Set only in the last row, where an address on another host passes through unchanged.
    bool allowCross;
    const char* expected;  // null: refused
  };
  // Accepted absolute addresses come back exactly as written. An upper-case scheme and host still
  // match the base, and %76%31 counts as "v1" in the comparison yet stays escaped in the result.
  // %31%30 reads as "10", which makes the folder v10, a sibling of v1, so that row is refused.
  const Case cases[] = {
      {"images/a.png", false, "https://cdn.example.com:8443/content/v1/images/a.png"},
      {"https://cdn.example.com:8443/content/v1/x.bin", false, "https://cdn.example.com:8443/content/v1/x.bin"},
      {"HTTPS://CDN.EXAMPLE.COM:8443/content/v1/x.bin", false, "HTTPS://CDN.EXAMPLE.COM:8443/content/v1/x.bin"},
      // Outside: another host that merely starts with the same text, another port or scheme,
      // a sibling folder with the same prefix, a climb out by dot segments.
      {"https://cdn.example.com.evil.net/content/v1/x.bin", false, nullptr},
      {"https://cdn.example.com:8443.evil.net/content/v1/x.bin", false, nullptr},
      {"https://cdn.example.com:9443/content/v1/x.bin", false, nullptr},
      {"http://cdn.example.com:8443/content/v1/x.bin", false, nullptr},
      {"https://cdn.example.com:8443/content/v10/x.bin", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/../secret", false, nullptr},
      {"https://user@evil.net/content/v1/x.bin", false, nullptr},
      {"../secret.bin", false, nullptr},
      // Percent-escapes a server decodes: dot segments and slashes in disguise.
      {"https://cdn.example.com:8443/content/v1/%2e%2e/secret", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/%2E%2e/%2e%2E/secret", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/.%2e/secret", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/%2e./secret", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/%2e%2e%2fsecret", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/a%2F..%2F..%2Fsecret", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/..%5csecret", false, nullptr},
      {"https://cdn.example.com:8443/content/v1/..\\secret", false, nullptr},
      {"https://cdn.example.com:8443/content/%76%31/x.bin", false, "https://cdn.example.com:8443/content/%76%31/x.bin"},
      {"https://cdn.example.com:8443/content/v1/x%2ebin", false, "https://cdn.example.com:8443/content/v1/x%2ebin"},
      {"https://cdn.example.com:8443/content/v%31%30/x.bin", false, nullptr},
      {"%2e%2e/secret.bin", false, nullptr},
      {"a/%2e%2e/%2e%2e/secret.bin", false, nullptr},
      {"a%2f..%2f..%2fsecret.bin", false, nullptr},
      {"https://elsewhere.net/a.bin", true, "https://elsewhere.net/a.bin"},
  };
  for (const Case& c : cases) {
    UriResourceProvider p(base, c.allowCross);
    base::NullableString got;
    // The call returns true for refused paths too; a refusal shows only in the result being null,
    // so callers have to look at both.
    EXPECT_TRUE(p.TryGetLocalPath(c.path, got)) << c.path;
    if (c.expected) {
      EXPECT_EQ(got, base::NullableString(c.expected)) << c.path;
    } else {
      EXPECT_FALSE(got) << c.path << " -> " << got.value_or("");
    }
  }
  // Not an absolute URL: no base address, and paths are used as they are.
  UriResourceProvider none("content/v1", false);
  EXPECT_FALSE(none.baseAddress());
  base::NullableString same;
  EXPECT_TRUE(none.TryGetLocalPath("https://anywhere.net/x", same));
  EXPECT_EQ(same, base::NullableString("https://anywhere.net/x"));
}

class Uri_Download : public WebTest {};

TEST_F(Uri_Download, LoadsRelativeAndInsidePathsAndRefusesOthers) {
  testing_http::TestHttpServer server;
  // Atomic because the server runs its handlers on its own threads while the test reads the count.
  std::atomic<int> hits{0};
  server.server().Get(R"(/base/(.*))", [&](const httplib::Request& q, httplib::Response& s) {
    ++hits;
    // matches[1] is the part of the path after "/base/"; matches[0] would be the whole path.
    if (q.matches[1] == "missing.bin") {
      s.status = 404;
      return;
    }
    s.set_content("body of " + std::string(q.matches[1]), "application/octet-stream");
  });
  // An assertion, since with no server running the null results expected below would come out for
  // the wrong reason.
  ASSERT_GT(server.Start(), 0);
  auto provider = std::make_shared<UriResourceProvider>(server.Url("/base"), false);

  auto load = [&](const std::string& path) {
    // The outer optional says whether the callback has run, the inner one whether it brought data.
    // With a single optional, a failed download would look like one still pending.
    std::optional<std::optional<base::Bytes>> got;
    ResourceProvider::LoadData(provider, path, ResourceProvider::BytesCallback(
                                                   [&](std::optional<base::Bytes> b) { got = std::move(b); }));
    EXPECT_TRUE(TickUntil([&] { return got.has_value(); })) << path;
    // After a timeout this yields null, so the failure is recorded above and the remaining checks
    // still run.
    return got.value_or(std::nullopt);
  };
  // A missing body becomes "(null)", which keeps it apart from an empty body, shown as "".
  auto text = [](const std::optional<base::Bytes>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("(null)");
  };

  EXPECT_EQ(text(load("dir/a.txt")), "body of dir/a.txt");
  EXPECT_EQ(text(load(server.Url("/base/b.txt"))), "body of b.txt");
  EXPECT_EQ(text(load("missing.bin")), "(null)");
  const int before = hits;
  EXPECT_EQ(text(load(server.Url("/elsewhere/c.txt"))), "(null)");
  // "/basement" begins with the text "/base" but is another folder, so the match has to end at a
  // path separator.
  EXPECT_EQ(text(load(server.Url("/basement/c.txt"))), "(null)");
  EXPECT_EQ(hits, before) << "refused addresses are never fetched";
}

// With the default limit of 8, a ninth download may start while eight run (the waiting rule
// is "more than the limit"), and no more: the server holds every answer until nine are in.
TEST_F(Uri_Download, AtMostLimitPlusOneRunAtOnce) {
  testing_http::TestHttpServer server;
  // Every held answer occupies a server thread inside gate.Wait(). With too few threads the server
  // itself would cap the count, and the downloader's limit would not be what is measured.
  testing_web::UseManyServerThreads(server.server());
  testing_web::ConcurrencyProbe probe;
  testing_web::Gate gate;
  server.server().Get(R"(/slow/(\d+))", [&](const httplib::Request& q, httplib::Response& s) {
    // Entered before the gate, so the probe counts requests that have arrived and are still
    // unanswered.
    probe.Enter();
    gate.Wait();
    s.set_content(std::string(q.matches[1]), "text/plain");
    probe.Leave();
  });
  ASSERT_GT(server.Start(), 0);
  auto provider = std::make_shared<UriResourceProvider>(server.Url("/slow"), false);
  // The nines below follow from this value. With eight running, 8 > 8 is false and the ninth
  // starts; with nine running, 9 > 8 holds and the tenth waits.
  ASSERT_EQ(provider->maxConnections, 8);

  int done = 0;
  int correct = 0;
  int mostRunning = 0;
  for (int i = 0; i < 20; ++i) {
    ResourceProvider::LoadData(provider, std::to_string(i),
                               ResourceProvider::BytesCallback([&, i](std::optional<base::Bytes> b) {
                                 // done counts every callback, correct only those whose body is
                                 // their own number, so answers handed to the wrong caller would
                                 // show. The index is captured by value because the loop has moved
                                 // on by the time the callback runs.
                                 ++done;
                                 if (b && std::string(b->begin(), b->end()) == std::to_string(i)) ++correct;
                               }));
  }
  ASSERT_TRUE(TickUntil([&] { return probe.now.load() == 9; }));
  // Frames go on while the nine are held: none of them may start a tenth.
  for (int i = 0; i < 30; ++i) {
    platform::App::Current().Tick(1.0f / 60);
    // Sampled on the client side as well, because a tenth download could have started without its
    // request having reached the server yet.
    mostRunning = std::max(mostRunning, ResourceDownloader::ForUriProviders().running());
  }
  EXPECT_EQ(probe.now.load(), 9);
  // Releases the nine held answers; the other eleven downloads start as places become free, and
  // the gate no longer holds them.
  gate.Open();
  EXPECT_TRUE(TickUntil([&] {
    mostRunning = std::max(mostRunning, ResourceDownloader::ForUriProviders().running());
    return done == 20;
  }));
  EXPECT_EQ(correct, 20);
  // The peaks cover the draining phase too, so refilling freed places must not go past nine
  // either.
  EXPECT_EQ(probe.most.load(), 9);
  EXPECT_EQ(mostRunning, 9);
  EXPECT_EQ(ResourceDownloader::ForUriProviders().running(), 0);
}

// Destroying the downloader's object (a scene change) fails what it was running instead of
// leaving the callers waiting; the next download gets a fresh downloader.
TEST_F(Uri_Download, DestroyedDownloaderFailsItsRunningDownloads) {
  testing_http::RawTestServer silent({""});
  testing_http::RawTestServer answering(
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"});
  UriResourceProvider provider;
  std::optional<std::optional<base::Bytes>> got;
  provider.LoadDataImplementation(silent.Url("/x"), ResourceProvider::BytesCallback(
                                                         [&](std::optional<base::Bytes> b) { got = std::move(b); }));
  // Waits for the request to arrive, so that the download is really under way when its object is
  // destroyed.
  TickUntil([&] { return !silent.Requests().empty(); }, 2s);
  // The downloader for web requests sits on the same object, as the last test here checks, so this
  // takes both away.
  platform::Destroy(&ResourceDownloader::ForUriProviders().gameObject());
  EXPECT_TRUE(TickUntil([&] { return got.has_value(); }, 2s));
  EXPECT_FALSE(got->has_value());

  // Without the reset the next wait would end at once on the old result.
  got.reset();
  provider.LoadDataImplementation(answering.Url("/y"), ResourceProvider::BytesCallback(
                                                           [&](std::optional<base::Bytes> b) { got = std::move(b); }));
  EXPECT_TRUE(TickUntil([&] { return got.has_value(); }, 5s));
  // An assertion, because the next line dereferences the inner optional.
  ASSERT_TRUE(got->has_value());
  EXPECT_EQ(std::string((*got)->begin(), (*got)->end()), "ok");
  EXPECT_EQ(ResourceDownloader::ForUriProviders().running(), 0);
}

// Two separate downloaders share one object, and asking again returns the same instance. Identity
// is compared by address, since a second instance would keep a running count of its own and the
// limit would no longer be shared.
TEST_F(Uri_Download, SharedDownloaderLivesOnItsNamedObject) {
  ResourceDownloader& uri = ResourceDownloader::ForUriProviders();
  ResourceDownloader& web = ResourceDownloader::ForWebRequests();
  EXPECT_EQ(uri.gameObject().name(), "WebResProvider");
  EXPECT_EQ(&uri.gameObject(), &web.gameObject());
  EXPECT_NE(&uri, &web);
  EXPECT_EQ(&ResourceDownloader::ForUriProviders(), &uri);
}

}  // namespace
}  // namespace Corvanta::Player
