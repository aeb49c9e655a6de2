/*
 * Runs WebResourceProvider against local HTTP servers and a temporary cache folder. A load finds
 * its entry by normalised path, tries the cache file named after the entry's hash, and otherwise
 * downloads, verifies and stores the bytes before calling back. Batches do the same for a list of
 * paths, with a free-space check first and progress reports along the way. Downloads complete only
 * while frames run, so the helpers tick the app until the callback arrives. Retry count,
 * free-space query and read pool are static, which is why the fixture calls ResetShared around
 * every test.
 */
#include "player/data/WebResourceProvider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "base/Log.h"
#include "player/data/ResourceCipher.h"
#include "support/WebContentServer.h"

namespace Corvanta::Player {
namespace {

using namespace std::chrono_literals;
using testing_web::ContentServer;
namespace fs = std::filesystem;

// 32 characters, the length the cipher needs. The encoded header values expected in
// CustomerKeyHeadersAndSecrecy are derived from it, so they must change together.
constexpr char kKey[] = "0123456789abcdef0123456789abcdef";

// Binary mode matters because encrypted files are compared byte for byte. A missing file reads as
// an empty string, so comparisons with real content fail normally.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// a test can read it.
void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}
// Keeps a failed load distinct from a successful load of zero bytes.
std::string Text(const std::optional<base::Bytes>& b) {
  return b ? std::string(b->begin(), b->end()) : std::string("(null)");
}

// One call of the batch callback. The defaulted comparison lets tests compare the whole sequence
// of reports, including its length and order.
struct ProgressReport {
  int downloadedKb, totalKb;
  bool outOfSpace, finished;
  bool operator==(const ProgressReport&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProgressReport.
void PrintTo(const ProgressReport& p, std::ostream* os) {
  *os << "(" << p.downloadedKb << ", " << p.totalKb << ", " << p.outOfSpace << ", " << p.finished << ")";
}
using Progress = ProgressReport;

// Adds a provider, a cache folder and shared-state resets to the web test base. The base is set up
// first and torn down last, so the resets happen while it is still in place.
class WebProviderTest : public testing_web::WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    WebResourceProvider::ResetShared();
  }
  void TearDown() override {
    WebResourceProvider::ResetShared();
    // The log masks keys it has been told about; forgetting them keeps one test's key from
    // altering another test's log lines.
    base::ForgetSecrets();
    WebTest::TearDown();
  }

  std::string CachePath() const { return dir / "cache"; }

  // Returns a shared_ptr because LoadData takes one. `root` is a folder holding older caches to
  // reuse files from; null means there is none.
  std::shared_ptr<WebResourceProvider> Make(std::vector<ResourceEntry> entries, bool withCache = true,
                                            base::NullableString root = std::nullopt) {
    return std::make_shared<WebResourceProvider>(
        std::move(entries), true, withCache ? base::NullableString(CachePath()) : std::nullopt,
        std::move(root));
  }

  // Loads through the static entry point and runs frames until the callback came.
  std::optional<base::Bytes> Load(const std::shared_ptr<WebResourceProvider>& p, const std::string& path) {
    // The outer optional says whether the callback came, the inner one is its result. With a
    // single optional, a null result would look like a callback still pending and the wait would
    // run out.
    std::optional<std::optional<base::Bytes>> got;
    ResourceProvider::LoadData(p, path, ResourceProvider::BytesCallback([&](std::optional<base::Bytes> b) {
                                 got = std::move(b);
                               }));
    EXPECT_TRUE(TickUntil([&] { return got.has_value(); }, 20s)) << path;
    // A callback that never came also becomes null here; the failed expectation above tells the
    // two apart.
    return got.value_or(std::nullopt);
  }

  // Collects reports until one has `finished` set. That flag marks the end of the batch, not its
  // success: a refused or stopped batch sets it too. `preserveMb` is the space in MB that must
  // remain free.
  std::vector<Progress> RunBatch(const std::shared_ptr<WebResourceProvider>& p,
                                 const std::vector<std::string>& paths, int preserveMb = 0) {
    std::vector<Progress> seen;
    p->Download(paths, [&](int d, int t, bool o, bool f) { seen.push_back({d, t, o, f}); }, preserveMb);
    // Checks for an empty list first, because back() on an empty vector is undefined.
    EXPECT_TRUE(TickUntil([&] { return !seen.empty() && seen.back().finished; }, 20s));
    return seen;
  }

  testing_http::TempDir dir;
};

// --- names and lookups ---------------------------------------------------------------------------

TEST(Web_Provider, CacheFileNamesComeOnlyFromWellFormedHashes) {
  const std::string h = "0123456789abcdef0123456789ABCDEF";
  struct Case {
    const char* path;
    std::string hash;
    const char* expected;  // null: not cacheable
  };
  // The hash becomes a file name, so only 32 hex digits are accepted and their case is kept. 31
  // digits, a 'g' or a trailing slash give null. The extension survives only for a path ending in
  // lower-case ".mp4"; "intro.MP4" and "a.mp4.png" both get the bare hash.
  const Case cases[] = {
      {"video/intro.mp4", h, "0123456789abcdef0123456789ABCDEF.mp4"},
      {"video/intro.MP4", h, "0123456789abcdef0123456789ABCDEF"},
      {"a.mp4.png", h, "0123456789abcdef0123456789ABCDEF"},
      {"images/a.png", h, "0123456789abcdef0123456789ABCDEF"},
      {"a.png", "../../../../etc/passwd", nullptr},
      {"a.png", "0123456789abcdef0123456789abcde", nullptr},
      {"a.png", "0123456789abcdef0123456789abcdeg", nullptr},
      {"a.png", "0123456789abcdef0123456789abcdef/", nullptr},
      {"a.png", "", nullptr},
  };
  for (const Case& c : cases) {
    ResourceEntry e;
    e.path = c.path;
    e.hash = c.hash;
    const base::NullableString name = WebResourceProvider::GetCacheFileName(e);
    if (c.expected) {
      EXPECT_EQ(name, base::NullableString(c.expected)) << c.path << " " << c.hash;
    } else {
      EXPECT_FALSE(name) << c.hash;
    }
  }
}

TEST(Web_Provider, PathsAreFoundWhateverTheirSeparatorsAndCase) {
  // Both entries normalise to "images/hero.png", so they compete for one key.
  ResourceEntry first{"Images/Hero.PNG", "11111111111111111111111111111111", "u1", "", false, 1};
  ResourceEntry later{"images/hero.png", "22222222222222222222222222222222", "u2", "", false, 1};
  WebResourceProvider p({first, later}, false, std::nullopt, std::nullopt);
  EXPECT_EQ(WebResourceProvider::NormalizePath("Images\\Sub\\A.PNG"), "images/sub/a.png");
  for (const char* path : {"images\\hero.png", "IMAGES/HERO.PNG", "Images/Hero.png"}) {
    const ResourceEntry* e = p.FindEntry(path);
    ASSERT_NE(e, nullptr) << path;
    EXPECT_EQ(e->url, "u2") << "the later of two entries wins";
  }
  EXPECT_EQ(p.FindEntry("images/other.png"), nullptr);
}

// --- single loads ----------------------------------------------------------------------------------

class Web_Download : public WebProviderTest {};

// Follows two files through the whole path: address before the download, verified bytes, cache
// file, then service from the cache.
TEST_F(Web_Download, DownloadsVerifiesCachesAndServesFromCache) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  const ResourceEntry pic = server.Entry("Images/Pic.png", "pic", "picture bytes");
  const ResourceEntry clip = server.Entry("video/clip.mp4", "clip", "movie bytes");
  auto p = Make({pic, clip});

  base::NullableString local;
  EXPECT_TRUE(p->TryGetLocalPath("images/pic.png", local));
  EXPECT_EQ(local, base::NullableString(pic.url)) << "not cached yet: the address";

  EXPECT_EQ(Text(Load(p, "images\\PIC.png")), "picture bytes");
  EXPECT_EQ(Text(Load(p, "video/clip.mp4")), "movie bytes");
  EXPECT_EQ(ReadText(CachePath() + "/" + pic.hash), "picture bytes");
  EXPECT_EQ(ReadText(CachePath() + "/" + clip.hash + ".mp4"), "movie bytes");
  EXPECT_FALSE(fs::exists(CachePath() + "/" + pic.hash + ".tmp"));

  // Cached: no second request, and the local path is the cache file.
  EXPECT_EQ(Text(Load(p, "images/pic.png")), "picture bytes");
  // Still one request after two loads written with different case and separators, so the cache is
  // reached through the normalised path.
  EXPECT_EQ(server.Hits("pic"), 1);
  EXPECT_TRUE(p->TryGetLocalPath("images/pic.png", local));
  EXPECT_EQ(local, base::NullableString(CachePath() + "/" + pic.hash));
  // The call returns true even for an unknown path; the answer is in `local`, which is reset to
  // null, not left at its earlier value.
  EXPECT_TRUE(p->TryGetLocalPath("unknown.png", local));
  EXPECT_FALSE(local);
  // Unknown paths give null at once.
  EXPECT_EQ(Text(Load(p, "unknown.png")), "(null)");
}

TEST_F(Web_Download, UncacheableHashIsDownloadedButNeverWritten) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  ResourceEntry e = server.Entry("a.bin", "a", "payload");
  // Not a valid hash, so there is no cache file name, and every load has to go to the server
  // again.
  e.hash = "../escape";
  auto p = Make({e});
  EXPECT_EQ(Text(Load(p, "a.bin")), "payload");  // verified by the response header
  // is_empty throws for a missing folder, so this also requires that the provider has created the
  // cache folder.
  EXPECT_TRUE(fs::is_empty(CachePath()));
  EXPECT_FALSE(fs::exists(dir / "escape"));
  EXPECT_EQ(Text(Load(p, "a.bin")), "payload");
  EXPECT_EQ(server.Hits("a"), 2);
}

// Every attempt that fails verification or transport is retried; after 5 the load is null and
// nothing is cached.
TEST_F(Web_Download, VerificationAndRetries) {
  struct Case {
    const char* what;
    ContentServer::File file;
    // The entry's hash counts only when the response has no hash header. A header that is present
    // decides alone: a correct one passes despite a stale entry hash, and an empty one fails
    // although the body matches the entry.
    bool entryHashMatches;
    int attempts;
    bool ok;
  };
  const Case cases[] = {
      {"matching header", {"good", ContentServer::Hash::Correct}, true, 1, true},
      {"matching header, stale entry hash", {"good", ContentServer::Hash::Correct}, false, 1, true},
      {"wrong header", {"good", ContentServer::Hash::Wrong}, true, 5, false},
      {"empty header", {"good", ContentServer::Hash::Empty}, true, 5, false},
      {"no header, body matches the entry", {"good", ContentServer::Hash::Missing}, true, 1, true},
      {"no header, body differs", {"good", ContentServer::Hash::Missing}, false, 5, false},
      {"server error", {"good", ContentServer::Hash::Correct, 500}, true, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentServer server;
    ASSERT_TRUE(server.started());
    server.Put("f", c.file);
    ResourceEntry e;
    e.path = "f.bin";
    e.hash = base::Md5Hex(base::AsBytes(c.entryHashMatches ? c.file.body : std::string("other")));
    e.url = server.Url("f");
    // Several rows share the same body and therefore the same cache name; a file left by an
    // earlier row would satisfy the load without any request.
    fs::remove_all(CachePath());
    auto p = Make({e});
    const auto got = Load(p, "f.bin");
    EXPECT_EQ(got.has_value(), c.ok);
    EXPECT_EQ(server.Hits("f"), c.attempts);
    // The file is stored under the entry's hash even when the header did the verifying, so in the
    // stale row its name is not the MD5 of its content.
    EXPECT_EQ(fs::exists(CachePath() + "/" + e.hash), c.ok);
  }
}

// Checks that the key of a keyed entry goes out with that entry's request only, and that it never
// shows up in the log, not even when downloads fail.
TEST_F(Web_Download, CustomerKeyHeadersAndSecrecy) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  ResourceEntry e = server.Entry("secret.bin", "s", "sealed content");
  e.encryptionKey = kKey;
  ResourceEntry plain = server.Entry("open.bin", "o", "open content");
  ResourceEntry broken = server.Entry("broken.bin", "b", "x");
  broken.encryptionKey = kKey;
  // Replaces the correct file that Entry registered, so this load fails and its error lines are
  // there to be searched for the key.
  server.Put("b", {"x", ContentServer::Hash::Wrong});
  base::LogCapture log;
  auto p = Make({e, plain, broken});

  base::NullableString local;
  p->TryGetLocalPath("secret.bin", local);
  EXPECT_FALSE(local) << "a keyed resource is never handed out as its address";

  EXPECT_EQ(Text(Load(p, "secret.bin")), "sealed content");
  EXPECT_EQ(Text(Load(p, "open.bin")), "open content");
  EXPECT_EQ(Text(Load(p, "broken.bin")), "(null)");

  const auto seen = server.Seen("s");
  ASSERT_EQ(seen.size(), 1u);
  // Gives "(none)" for an absent header, so absence can be compared like a value.
  auto header = [&](const httplib::Headers& h, const char* name) {
    const auto it = h.find(name);
    return it == h.end() ? std::string("(none)") : it->second;
  };
  // The three headers Amazon S3 defines for customer-provided keys: the algorithm, the key in
  // base64, and the base64 form of the key's binary MD5 digest, not of its hex text.
  EXPECT_EQ(header(seen[0], "x-amz-server-side-encryption-customer-algorithm"), "AES256");
  EXPECT_EQ(header(seen[0], "x-amz-server-side-encryption-customer-key"),
            "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY=");
  EXPECT_EQ(header(seen[0], "x-amz-server-side-encryption-customer-key-MD5"), "hRasmdxgYDKV3nvbahU1MA==");
  EXPECT_EQ(header(server.Seen("o").at(0), "x-amz-server-side-encryption-customer-key"), "(none)");

  // Failed attempts were logged, and neither the key nor its header form appears anywhere.
  EXPECT_GT(log.Count("broken.bin"), 0);
  // This line doesn't come from the provider, so the masking must happen in the log itself and not
  // at the places that write about downloads.
  base::LogWarning(std::string("a careless line with ") + kKey);
  EXPECT_EQ(log.All().find(kKey), std::string::npos);
  EXPECT_EQ(log.All().find("MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY="), std::string::npos);
}

// A keyed download answered by a redirect: the redirect is not followed, so the key never reaches
// the second server, and the load fails instead of taking the redirect as the file.
TEST_F(Web_Download, KeyedDownloadAnsweredByARedirectNeverSendsTheKeyOn) {
  ContentServer origin, elsewhere;
  ASSERT_TRUE(origin.started() && elsewhere.started());
  ResourceEntry e = origin.Entry("secret.bin", "s", "sealed content");
  e.encryptionKey = kKey;
  // The second server offers the right content, so a followed redirect would verify and load; the
  // null result and the hit count would then both give it away.
  elsewhere.Put("s", {"sealed content"});
  origin.Put("s", {"sealed content"});
  origin.Redirect("s", elsewhere.Url("s"));
  auto p = Make({e});

  EXPECT_EQ(Text(Load(p, "secret.bin")), "(null)");
  EXPECT_GT(origin.Hits("s"), 0);
  EXPECT_EQ(elsewhere.Hits("s"), 0) << "the redirect was followed";
  for (const auto& headers : elsewhere.Seen("s"))
    EXPECT_EQ(headers.count("x-amz-server-side-encryption-customer-key"), 0u);
  EXPECT_FALSE(fs::exists(CachePath() + "/" + e.hash));
}

// A provider released while a single file and a batch are still downloading: nothing completes
// afterwards (no callback into what is gone), nothing is written, and the sanitizer build sees
// nothing leak or read freed memory.
TEST_F(Web_Download, ReleasedProviderCompletesNothingInFlight) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  ResourceEntry one = server.Entry("one.bin", "one", "first");
  ResourceEntry two = server.Entry("two.bin", "two", "second");
  server.Put("one", {"first", ContentServer::Hash::Correct, 200, 300});
  server.Put("two", {"second", ContentServer::Hash::Correct, 200, 300});
  auto p = Make({one, two});

  int fileCallbacks = 0, batchReports = 0;
  ResourceProvider::LoadData(p, "one.bin", ResourceProvider::BytesCallback([&](std::optional<base::Bytes>) {
                               ++fileCallbacks;
                             }));
  p->Download({"two.bin"}, [&](int, int, bool, bool) { ++batchReports; }, 0);
  // Taken after Download returns, because the opening report may already have been made during the
  // call. Only reports after the release would be wrong.
  const int reportsBefore = batchReports;
  // Waits until both requests have reached the server; otherwise the release could come before
  // anything was in flight and the test would prove nothing.
  ASSERT_TRUE(TickUntil([&] { return server.Hits("one") > 0 && server.Hits("two") > 0; }, 5s));
  // A weak reference, so that watching the provider doesn't keep it alive.
  const std::weak_ptr<WebResourceProvider> watch = p;
  p.reset();
  WebResourceProvider::ResetShared();
  // Let the server answer both, then the frames run on past the answers.
  ASSERT_TRUE(TickUntil([&] { return server.probe.total.load() == 2 && server.probe.now.load() == 0; }, 5s));
  // Gives late completions thirty frames in which they could be delivered.
  for (int i = 0; i < 30; ++i) platform::App::Current().Tick(1.0f / 60);
  EXPECT_EQ(fileCallbacks, 0);
  EXPECT_EQ(batchReports, reportsBefore);
  EXPECT_TRUE(watch.expired()) << "nothing in flight keeps the provider alive";
  EXPECT_FALSE(fs::exists(CachePath() + "/" + one.hash));
  EXPECT_FALSE(fs::exists(CachePath() + "/" + two.hash));
}

// With encryptLocal set, the cache file is exactly the output of ResourceCipher::Encrypt, with no
// header or stored length. That shapes what a later cached load can return.
TEST_F(Web_Download, LocallyEncryptedRoundTrip) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  const std::string body = "chapter data that is kept encrypted on disk";
  ResourceEntry e = server.Entry("chapters/one.bin", "one", body);
  e.encryptionKey = kKey;
  e.encryptLocal = true;
  auto p = Make({e});

  EXPECT_EQ(Text(Load(p, "chapters/one.bin")), body) << "a download gives the plain bytes";
  const std::string stored = ReadText(CachePath() + "/" + e.hash);
  const auto expected = ResourceCipher::Encrypt(base::AsBytes(body), kKey);
  ASSERT_TRUE(expected);
  EXPECT_EQ(stored, std::string(expected->begin(), expected->end()));
  EXPECT_EQ(stored.find("chapter data"), std::string::npos);

  base::NullableString local;
  p->TryGetLocalPath("chapters/one.bin", local);
  EXPECT_FALSE(local) << "the encrypted copy is never handed out as a path";

  // From the cache: decrypted, with the cipher's zero padding after the content.
  const auto cached = Load(p, "chapters/one.bin");
  ASSERT_TRUE(cached);
  EXPECT_EQ(server.Hits("one"), 1);
  // The 43-byte body comes back as (43 + 31) / 32 * 32 = 64 bytes, the last 21 of them zero. The
  // first load returned 43, so the size of a result depends on whether it came from the cache.
  ASSERT_EQ(cached->size(), (body.size() + 31) / 32 * 32);
  EXPECT_EQ(std::string(cached->begin(), cached->begin() + static_cast<long>(body.size())), body);
  EXPECT_TRUE(std::all_of(cached->begin() + static_cast<long>(body.size()), cached->end(),
                          [](std::uint8_t b) { return b == 0; }));
}

TEST_F(Web_Download, RequestCapHoldsUnderTwentyLoads) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  std::vector<ResourceEntry> entries;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "f" + std::to_string(i);
    entries.push_back(server.Entry(name + ".bin", name, "body " + name));
    // Replaces the quick answer with a slow one, so that requests overlap and the cap is really
    // reached.
    server.Put(name, {"body " + name, ContentServer::Hash::Correct, 200, 120});
  }
  // Without a cache folder single loads still work; batches don't, as FreeSpaceRule shows.
  auto p = Make(entries, /*withCache=*/false);
  int done = 0;
  int correct = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "f" + std::to_string(i);
    // `name` is copied into the callback because it goes out of scope before any answer arrives,
    // while the counters outlive the wait and are captured by reference.
    ResourceProvider::LoadData(p, name + ".bin", ResourceProvider::BytesCallback([&, name](std::optional<base::Bytes> b) {
                                 ++done;
                                 if (Text(b) == "body " + name) ++correct;
                               }));
  }
  EXPECT_TRUE(TickUntil([&] { return done == 20; }, 20s));
  EXPECT_EQ(correct, 20);
  // Compared for equality, so too little parallelism fails as well as too much.
  EXPECT_EQ(server.probe.most.load(), 5) << "at most the maximum (4) + 1 at once";
}

TEST_F(Web_Download, SlowUnansweringServerTimesOutIntoFailedAttempts) {
  // Accepts the connection but answers with nothing, so only the timeout can end an attempt.
  testing_http::RawTestServer silent({""});
  ResourceEntry e{"hung.bin", "0123456789abcdef0123456789abcdef", silent.Url("/hung.bin"), "", false, 1};
  WebResourceProvider::downloadRetries = 1;  // two attempts of one second each
  auto p = Make({e});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Text(Load(p, "hung.bin")), "(null)");
  // Well above the two seconds expected, but far below the 20 that Load would wait if the timeout
  // didn't work.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
  EXPECT_EQ(silent.Requests().size(), 2u);
}

// --- read pool ---------------------------------------------------------------------------------

TEST_F(Web_Download, CachedReadsShareOnePoolArray) {
  // Chosen around the 1 MiB step: well below it, exactly on it, one byte over, and 4 MiB. The
  // repeated sizes at the end must be served without a new array.
  const std::size_t sizes[] = {64 * 1024, 1048576, 1048577, 4194304, 64 * 1024, 4194304};
  std::vector<std::string> files;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    files.push_back(dir / ("f" + std::to_string(i)));
    WriteText(files.back(), std::string(sizes[i], static_cast<char>('a' + i)));
  }
  ReadBuffer::ResetPool();
  // The counter isn't assumed to start at zero, so later checks use the difference.
  const std::uint64_t start = ReadBuffer::AllocationCount();
  // Reads one file and checks the size and the last byte, which would expose a short read. The
  // buffer is moved out, so the caller then holds the array and returns it when the buffer is
  // destroyed.
  auto read = [&](std::size_t i) {
    auto b = ReadBuffer::Read(files[i]);
    EXPECT_TRUE(b);
    EXPECT_EQ(b->size(), static_cast<int>(sizes[i]));
    EXPECT_EQ(b->data()[sizes[i] - 1], static_cast<std::uint8_t>('a' + i));
    return std::move(*b);
  };
  {
    // The scope is needed: its end gives the pool back, and without that the next read would get
    // an array of its own.
    auto b = read(0);
    EXPECT_TRUE(b.holdsPool());
    EXPECT_EQ(b.capacity(), 1048576u);
  }
  { auto b = read(1); }  // exactly the pool's length: fits, not replaced
  EXPECT_EQ(ReadBuffer::AllocationCount(), start + 1);
  {
    auto b = read(2);  // one byte more: the pool grows to 2 MiB
    EXPECT_EQ(b.capacity(), 2u * 1048576);
  }
  { auto b = read(3); }  // 4 MiB: grows once more
  // Three allocations in total: 1 MiB for the first two reads, 2 MiB for 1,048,577 bytes, and 4
  // MiB for the last.
  EXPECT_EQ(ReadBuffer::AllocationCount(), start + 3);
  for (int round = 0; round < 3; ++round) {
    // Each returned buffer is a temporary that dies at the semicolon, so the pool is free again
    // for the next read.
    for (std::size_t i = 0; i < std::size(sizes); ++i) read(i);
  }
  EXPECT_EQ(ReadBuffer::AllocationCount(), start + 3) << "no new array after warm-up";

  // While the pool is held, a nested read gets its own exact array; so does a large file.
  auto held = read(0);
  auto nested = read(1);
  EXPECT_FALSE(nested.holdsPool());
  EXPECT_EQ(nested.capacity(), sizes[1]);
  // Released before the large read, so that size is the only reason left for the big file not to
  // use the pool.
  held.Release();
  WriteText(dir / "big", std::string(ReadBuffer::kPoolFileLimit + 1, 'z'));
  auto big = ReadBuffer::Read(dir / "big");
  ASSERT_TRUE(big);
  EXPECT_FALSE(big->holdsPool());
  EXPECT_FALSE(ReadBuffer::Read(dir / "missing"));
}

// A buffer handed to a callback borrows the shared array only for the length of the call, so a
// callback that needs the bytes later must copy them.
TEST_F(Web_Download, BufferLoadsLendThePoolUntilDisposed) {
  ResourceEntry e{"a.bin", base::Md5Hex(base::AsBytes("cached")), "", "", false, 1};
  WriteText(CachePath() + "/" + e.hash, "cached");
  auto p = Make({e});
  // Makes the cache the only possible source, so the callback can come without a frame being run.
  p->loadFromWeb = false;
  ReadBuffer::ResetPool();
  bool called = false;
  ResourceProvider::LoadData(p, "a.bin", ResourceProvider::BufferCallback([&](ResourceBuffer b) {
                               called = true;
                               // size() is the content, 6 bytes here, while length() is the whole
                               // borrowed array. Bytes past the content don't belong to the file,
                               // which is why Content() is used below.
                               EXPECT_EQ(b.size(), 6);
                               EXPECT_GE(b.length(), ReadBuffer::kPoolStep);
                               EXPECT_EQ(std::string(b.Content().begin(), b.Content().end()), "cached");
                               // A nested read while the pool is lent out gets its own array.
                               auto nested = ReadBuffer::Read(CachePath() + "/" + e.hash);
                               EXPECT_FALSE(nested->holdsPool());
                             }));
  EXPECT_TRUE(called) << "a cached file is handed over at once";
  auto after = ReadBuffer::Read(CachePath() + "/" + e.hash);
  EXPECT_TRUE(after->holdsPool()) << "released when the callback returned";
}

// --- batches ------------------------------------------------------------------------------------------

class Web_Batch : public WebProviderTest {};

TEST_F(Web_Batch, AllCachedBatchFinishesAtOnceEvenOnAFullDisk) {
  // The entry declares 700 KB, but being cached it adds nothing to the download size, and nor does
  // an unknown path. With nothing to fetch, the zero free space is no reason to refuse.
  ResourceEntry a{"a.bin", base::Md5Hex(base::AsBytes("A")), "http://127.0.0.1:1/a", "", false, 700};
  WriteText(CachePath() + "/" + a.hash, "A");
  auto p = Make({a});
  WebResourceProvider::SetFreeSpaceQuery([](bool) { return 0; });
  EXPECT_EQ(p->GetDownloadSizeKb({"a.bin", "unknown.bin"}), 0);
  const auto seen = RunBatch(p, {"a.bin", "unknown.bin"});
  EXPECT_EQ(seen, (std::vector<Progress>{{0, 0, false, true}}));
}

// A batch is refused when the reserve plus its size, rounded up to whole MB, is at least the free
// space. 50,176 KB is exactly 49 MB, so 50 + 49 = 99 passes against 100, while one KB more counts
// as 50 MB and is refused.
TEST_F(Web_Batch, FreeSpaceRule) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  struct Case {
    int freeMb;
    int preserveMb;
    int sizeKb;
    bool refused;
  };
  const Case cases[] = {
      {100, 50, 51200, true},   // 50 + 50 >= 100
      {100, 50, 50176, false},  // 50 + 49 < 100
      {100, 50, 50177, true},   // 50,177 KB counts as 50 MB
      {100, -20, 100 * 1024, true},
      {100, -20, 99 * 1024, false},  // a negative reserve counts as none
      {-1, 50, 1 << 30, false},      // unknown free space never refuses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.freeMb) + " MB free, " + std::to_string(c.preserveMb) + " kept, " +
                 std::to_string(c.sizeKb) + " KB");
    // Every row uses the same file; if it were still cached, the next row would need no space and
    // never reach the rule.
    fs::remove_all(CachePath());
    auto p = Make({server.Entry("f.bin", "f", "content", c.sizeKb)});
    WebResourceProvider::SetFreeSpaceQuery([&](bool external) {
      EXPECT_TRUE(external);
      return c.freeMb;
    });
    // Sizes come from the entry, not from the real body, which is only 7 bytes here.
    EXPECT_EQ(p->GetDownloadSizeKb({"f.bin"}), c.sizeKb);
    const auto seen = RunBatch(p, {"f.bin"}, c.preserveMb);
    if (c.refused) {
      EXPECT_EQ(seen, (std::vector<Progress>{{0, c.sizeKb, true, true}}));
    } else {
      // An accepted batch opens with a zero report. The last file's progress and the end of the
      // batch arrive in one report, not two.
      EXPECT_EQ(seen, (std::vector<Progress>{{0, c.sizeKb, false, false}, {c.sizeKb, c.sizeKb, false, true}}));
    }
  }
  // Without a cache folder free space counts as 0: any batch that needs files is refused.
  auto none = Make({server.Entry("g.bin", "g", "content", 1)}, /*withCache=*/false);
  WebResourceProvider::SetFreeSpaceQuery([](bool) { return 1000; });
  EXPECT_EQ(RunBatch(none, {"g.bin"}), (std::vector<Progress>{{0, 1, true, true}}));
}

// The reports show 10 of 60 KB and then the same figures with `finished` set. A caller recognises
// a failed batch by the downloaded amount staying below the total.
TEST_F(Web_Batch, StopsAtTheFirstFileThatCannotBeObtained) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  auto p = Make({server.Entry("1.bin", "one", "1", 10), server.Entry("2.bin", "two", "2", 20),
                 server.Entry("3.bin", "three", "3", 30)});
  server.Put("two", {"2", ContentServer::Hash::Correct, 503});
  WebResourceProvider::SetFreeSpaceQuery([](bool) { return 1000; });
  const auto seen = RunBatch(p, {"1.bin", "2.bin", "3.bin"});
  EXPECT_EQ(seen, (std::vector<Progress>{{0, 60, false, false}, {10, 60, false, false}, {10, 60, false, true}}));
  // All attempts for one file are used up before the batch gives up, and the files after it are
  // never requested.
  EXPECT_EQ(server.Hits("two"), 5);
  EXPECT_EQ(server.Hits("three"), 0);
  // Storage that ran short meanwhile is reported with the stop.
  server.Put("two", {"2", ContentServer::Hash::Wrong});
  // Answers 1000 MB for the check at the start and 0 afterwards, as if the disk had filled up
  // during the batch. `mutable` lets the lambda keep its count.
  WebResourceProvider::SetFreeSpaceQuery([calls = 0](bool) mutable { return ++calls == 1 ? 1000 : 0; });
  const auto again = RunBatch(p, {"1.bin", "2.bin", "3.bin"});
  // The total is now 50 because 1.bin is cached from the first run, leaving 20 + 30.
  EXPECT_EQ(again, (std::vector<Progress>{{0, 50, false, false}, {0, 50, true, true}}));
}

// Files from older caches are matched by the hash in their name and taken over only if their MD5
// agrees; otherwise the batch downloads as usual. The root here also contains the current cache
// folder, which the search must leave out.
TEST_F(Web_Batch, ReusesVerifiedFilesFromAnOldCacheRoot) {
  ContentServer server;
  ASSERT_TRUE(server.started());
  ResourceEntry good = server.Entry("good.bin", "good", "good content", 3);
  ResourceEntry changed = server.Entry("changed.bin", "changed", "new content", 4);
  ResourceEntry sealed = server.Entry("sealed.bin", "sealed", "sealed content", 5);
  sealed.encryptionKey = kKey;
  sealed.encryptLocal = true;
  ResourceEntry sibling = server.Entry("sibling.bin", "sibling", "sibling content", 6);
  const std::string root = dir.Path();
  WriteText(root + "/old/v1/" + good.hash, "good content");
  WriteText(root + "/old/v1/" + changed.hash + ".bin", "old content");  // name matches, MD5 does not
  WriteText(root + "/old/v2/" + sealed.hash, "sealed content");
  // A folder whose name merely starts like the cache folder's is an old cache, not the cache.
  WriteText(root + "/cache-old/" + sibling.hash, "sibling content");
  auto p = Make({good, changed, sealed, sibling}, true, root);
  WriteText(CachePath() + "/sub/" + good.hash + "x", "inside the cache");

  const auto found = p->EnumerateRoot();
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->contains(good.hash));
  // Found although the old file is named with a ".bin" suffix, so the lookup key is the hash
  // without the extension.
  EXPECT_TRUE(found->contains(changed.hash));
  EXPECT_TRUE(found->contains(sibling.hash));
  EXPECT_FALSE(found->contains(good.hash + "x")) << "the cache folder itself is skipped";

  WebResourceProvider::SetFreeSpaceQuery([](bool) { return 1000; });
  const auto seen = RunBatch(p, {"good.bin", "changed.bin", "sealed.bin", "sibling.bin"});
  // 3 + 4 + 5 + 6 = 18: reused files count towards progress just like downloaded ones.
  EXPECT_EQ(seen.back(), (Progress{18, 18, false, true}));
  EXPECT_EQ(server.Hits("good"), 0);
  // The old copy had the right name but the wrong content, so it costs one request.
  EXPECT_EQ(server.Hits("changed"), 1);
  EXPECT_EQ(server.Hits("sealed"), 0);
  EXPECT_EQ(server.Hits("sibling"), 0);
  EXPECT_EQ(ReadText(CachePath() + "/" + good.hash), "good content");
  EXPECT_EQ(ReadText(CachePath() + "/" + changed.hash), "new content");
  // Reused into an encrypting entry: stored encrypted, like a download.
  const auto expected = ResourceCipher::Encrypt(base::AsBytes("sealed content"), kKey);
  EXPECT_EQ(ReadText(CachePath() + "/" + sealed.hash), std::string(expected->begin(), expected->end()));
}

// --- cache cleaning ------------------------------------------------------------------------------------

TEST_F(Web_Batch, CleanCacheKeepsWhatItIsTold) {
  ResourceEntry a{"a.bin", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "", "", false, 1};
  ResourceEntry v{"v.mp4", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "", "", false, 1};
  auto p = Make({a, v});
  // The bare v.hash goes although its entry exists, because an .mp4 entry is cached with its
  // extension. The `.tmp` file goes too: an entry protects only its exact cache name.
  for (const std::string& name : {a.hash, v.hash + ".mp4", std::string("keepme"), std::string("stale"),
                                 a.hash + ".tmp", v.hash}) {
    WriteText(CachePath() + "/" + name, "x");
  }
  WriteText(CachePath() + "/sub/stale", "x");
  p->CleanCache(std::unordered_set<std::string>{"keepme"});
  std::set<std::string> left;
  // The iterator lists folders as well, which is why "sub" is expected next to "sub/stale".
  for (const auto& f : fs::recursive_directory_iterator(CachePath())) {
    left.insert(fs::relative(f.path(), CachePath()).string());
  }
  EXPECT_EQ(left, (std::set<std::string>{a.hash, v.hash + ".mp4", "keepme", "sub", "sub/stale"}));
  // Null means no extra names to keep, so "keepme" loses its protection while the entry's own file
  // stays.
  p->CleanCache(std::nullopt);
  EXPECT_FALSE(fs::exists(CachePath() + "/keepme"));
  EXPECT_TRUE(fs::exists(CachePath() + "/" + a.hash));
}

}  // namespace
}  // namespace Corvanta::Player
