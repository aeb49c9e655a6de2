/*
 * Tests loading of bytes, text and buffers through the provider set for the whole process, and the
 * provider that serves a directory. A test installs a provider, calls the static functions of
 * ResourceProvider and reads what the callback stored. The callbacks have run by the time the call
 * returns, so results are checked on the next line. Result variables often start with a value that
 * the expected answer rules out, which exposes a callback that never ran. The later tests build
 * real folders, pipes and links, and check that nothing outside the root is served.
 */
#include "player/data/ResourceProvider.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "base/Log.h"
#include "platform/io/FileSystem.h"
#include "player/data/DirectoryResourceProvider.h"
#include "support/CaseName.h"
#include "support/Deadline.h"
#include "support/TestProviders.h"

using Corvanta::Player::DirectoryResourceProvider;
using Corvanta::Player::ResourceBuffer;
using Corvanta::Player::ResourceProvider;
using testing_data::MemoryProvider;
using testing_data::Raw;
using testing_data::TempDir;

namespace {

// Base for tests that install a provider: removing it afterwards keeps one test's provider from
// serving the next.
class ProviderTest : public testing::Test {
 protected:
  void TearDown() override { ResourceProvider::ResetProvider(); }
};

// Hands out the file inside a longer array, counting how often the array comes back.
class PaddedProvider : public ResourceProvider {
 public:
  base::Bytes array;
  // Bytes of array that are content; must not exceed the array's length. What follows them is
  // filler that no caller may take for content.
  int size = 0;
  int disposed = 0;

  using ResourceProvider::LoadDataImplementation;
  // Answers null, so a test that still receives bytes from this provider shows that they were
  // taken from the buffer form.
  void LoadDataImplementation(const std::string&, BytesCallback callback) override {
    callback(std::nullopt);
  }
  void LoadDataImplementation(const std::string&, BufferCallback callback) override {
    // The member array goes out without a copy and the disposer captures this, so the provider
    // must outlive every buffer it hands out.
    callback(ResourceBuffer(array.data(), array.size(), size, [this] { ++disposed; }));
  }
};

}  // namespace

// One file content and the UTF-8 text expected from it. The member what supplies the test's name;
// text ends at its first zero, so an expected text can't contain one.
struct TextCase {
  const char* what;
  base::Bytes bytes;
  const char* text;
};

class Resource_DecodeText : public ProviderTest, public testing::WithParamInterface<TextCase> {};

TEST_P(Resource_DecodeText, LoadTextDecodes) {
  auto memory = std::make_shared<MemoryProvider>();
  memory->files["f"] = GetParam().bytes;
  ResourceProvider::SetProvider(memory);
  base::NullableString text = std::string("unset");
  ResourceProvider::LoadText("f", [&](base::NullableString t) { text = std::move(t); });
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, GetParam().text);
}

// Trailing zeros are padding and are cut in whole units of the encoding. In "utf16le padded" the
// units are 0x0061, 0x0100 and 0x0000: the last goes, while 0x0100 stays despite its zero low byte
// and becomes C4 80. Empty or all-zero content gives an empty text, never null.
INSTANTIATE_TEST_SUITE_P(
    Table, Resource_DecodeText,
    testing::Values(
        TextCase{"utf16be bom", Raw({0xFE, 0xFF, 0x00, 0x61}), "a"},
        TextCase{"utf8 bom", Raw({0xEF, 0xBB, 0xBF, 'a', 'b', 'c'}), "abc"},
        // A byte-wise trim would cut the high byte of the last unit and lose the "a".
        TextCase{"utf16le bom", Raw({0xFF, 0xFE, 0x61, 0x00}), "a"},
        TextCase{"utf16le padded", Raw({0xFF, 0xFE, 0x61, 0x00, 0x00, 0x01, 0x00, 0x00}),
                 "a\xC4\x80"},
        TextCase{"utf16be padded", Raw({0xFE, 0xFF, 0x00, 0x61, 0x00, 0x00}), "a"},
        TextCase{"plain with zeros", Raw({'a', 'b', 'c', 0, 0, 0}), "abc"},
        TextCase{"only zeros", Raw({0, 0, 0, 0}), ""},
        TextCase{"empty file", Raw({}), ""},
        TextCase{"plain utf8", Raw({'h', 0xC3, 0xA9}), "h\xC3\xA9"}),
    testing::CaseNameOf(&TextCase::what));

TEST_F(ProviderTest, Resource_LoadDataNullAtOnce) {
  // No provider, then an empty path: null, size 0, before the call returns.
  for (bool withProvider : {false, true}) {
    // The pass without a provider has to come first, since the one set here stays in place for the
    // rest of the test.
    if (withProvider) ResourceProvider::SetProvider(std::make_shared<MemoryProvider>());
    // The checks inside the callback prove nothing unless it runs, hence the flag.
    bool called = false;
    ResourceProvider::LoadData(withProvider ? "" : "x", [&](ResourceBuffer b) {
      called = true;
      EXPECT_TRUE(b.IsNull());
      EXPECT_EQ(b.data(), nullptr);
      EXPECT_EQ(b.size(), 0);
    });
    EXPECT_TRUE(called);
    std::optional<base::Bytes> bytes = base::Bytes{1};
    ResourceProvider::LoadData(withProvider ? "" : "x",
                               [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
    EXPECT_FALSE(bytes.has_value());
  }
  base::NullableString text = "unset";
  // The memory provider is still set here, so this null comes from a file it doesn't hold.
  ResourceProvider::LoadText("missing", [&](base::NullableString t) { text = std::move(t); });
  EXPECT_FALSE(text.has_value());
  EXPECT_FALSE(ResourceProvider::TryGetLocalPath("").ok);
}

// Follows one array through the three ways of receiving it. The disposal count rises by one for
// each finished load: 1 after bytes, 2 after text, 3 after an explicit dispose, 4 once a kept
// buffer is destroyed.
TEST_F(ProviderTest, Resource_BufferHandOver) {
  auto padded = std::make_shared<PaddedProvider>();
  padded->array = {'a', 'b', 'Z', 'Z', 'Z'};
  padded->size = 2;

  // Bytes form: exactly the first `size` bytes, and the array goes back once.
  std::optional<base::Bytes> bytes;
  ResourceProvider::LoadData(padded, "f", [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
  // A "Z" in the result would mean that the array's length was used in place of size.
  EXPECT_EQ(bytes, (base::Bytes{'a', 'b'}));
  EXPECT_EQ(padded->disposed, 1);

  // Text form decodes only the content.
  base::NullableString text;
  ResourceProvider::LoadText(padded, "f", [&](base::NullableString t) { text = std::move(t); });
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(padded->disposed, 2);

  // Buffer form: dispose is idempotent, and the destructor does not dispose again.
  ResourceProvider::LoadData(padded, "f", [&](ResourceBuffer b) {
    EXPECT_EQ(b.size(), 2);
    EXPECT_EQ(b.length(), 5u);
    // Moving hands over the duty to give the array back. b is null afterwards, so its destructor
    // has nothing left to dispose.
    ResourceBuffer moved = std::move(b);
    EXPECT_TRUE(b.IsNull());
    moved.dispose();
    moved.dispose();
    EXPECT_TRUE(moved.IsNull());
  });
  EXPECT_EQ(padded->disposed, 3);
  // Kept past the callback by moving it out: disposed when that copy goes.
  {
    ResourceBuffer kept;
    // The move carries the array out of the callback, so the count stays at 3 until kept leaves
    // its scope.
    ResourceProvider::LoadData(padded, "f", [&](ResourceBuffer b) { kept = std::move(b); });
    EXPECT_EQ(padded->disposed, 3);
  }
  EXPECT_EQ(padded->disposed, 4);
}

// Two dots count only as a whole path segment: "..hidden/a..b" passes, while "dir/.." is refused
// although it would end at the root itself. The empty segment in "dir//../x" must not hide the one
// after it.
TEST(Resource_Paths, SafeRelativePathsAndJoins) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"a.png", true},          {"dir/a.png", true},          {"..hidden/a..b", true},
      {"./a", true},            {"../a", false},              {"dir/../../a", false},
      {"dir/..", false},        {"..", false},                {"/etc/passwd", false},
      {"dir//../x", false},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that an error from an earlier path isn't counted here.
    base::LogCapture log;
    EXPECT_EQ(ResourceProvider::IsSafeRelativePath(c.path), c.safe) << c.path;
    EXPECT_EQ(log.Count(base::LogLevel::Error, "Refused resource path"), c.safe ? 0 : 1) << c.path;
  }
  base::LogCapture nulLog;
  // The explicit length of 10 keeps what follows the zero byte; built from the literal alone, the
  // string would be just "a" and the case would test nothing.
  EXPECT_FALSE(ResourceProvider::IsSafeRelativePath(std::string("a\0/../../b", 10)));
  // Exactly one slash joins the parts, however many they bring, and an empty part adds none.
  EXPECT_EQ(ResourceProvider::JoinPath("root/", "/a/b"), "root/a/b");
  EXPECT_EQ(ResourceProvider::JoinPath("", "a"), "a");
  EXPECT_EQ(ResourceProvider::JoinPath("/", "a"), "/a");
  EXPECT_EQ(ResourceProvider::JoinPath("sub", ""), "sub");
}

// Serves a small tree in dir, with a second folder, outside, whose file must never be reachable.
// "z" is written before "b", so a sorted listing can't be owed to the order of creation.
class Directory_Provider : public ProviderTest {
 protected:
  void SetUp() override {
    dir.Write("a.txt", "A");
    dir.Write("sub/z.txt", "Z");
    dir.Write("sub/b.txt", "B");
    dir.Write("sub/deeper/c.txt", "C");
    dir.Write("empty/.keep", "");
    outside.Write("secret.txt", "S");
  }
  TempDir dir;
  TempDir outside;
};

// Each folder gives its files by name, then its subfolders, which is why "/sub/z.txt" precedes
// "/sub/deeper/c.txt". A trailing slash on the root or the folder changes nothing. With prefix
// set, paths start with the listed folder and no slash, but listing the root keeps the leading
// slash.
TEST_F(Directory_Provider, ListsFilesBeforeSubdirectoriesRelativeToTheListedFolder) {
  struct Case {
    std::string root;
    std::string sub;
    bool prefix;
    std::vector<std::string> expected;
  } cases[] = {
      {dir.path(), "", false,
       {"/a.txt", "/empty/.keep", "/sub/b.txt", "/sub/z.txt", "/sub/deeper/c.txt"}},
      {dir.path() + "/", "", true,
       {"/a.txt", "/empty/.keep", "/sub/b.txt", "/sub/z.txt", "/sub/deeper/c.txt"}},
      {dir.path(), "sub", false, {"/b.txt", "/z.txt", "/deeper/c.txt"}},
      {dir.path(), "sub/", false, {"/b.txt", "/z.txt", "/deeper/c.txt"}},
      {dir.path(), "sub", true, {"sub/b.txt", "sub/z.txt", "sub/deeper/c.txt"}},
  };
  for (const Case& c : cases) {
    ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(c.root));
    base::NullableList<std::string> listed;
    EXPECT_TRUE(ResourceProvider::List(
        c.sub, [&](base::NullableList<std::string> l) { listed = std::move(l); }, c.prefix));
    ASSERT_TRUE(listed.has_value()) << c.root << " " << c.sub;
    EXPECT_EQ(*listed, c.expected) << c.root << " " << c.sub;
  }
  // Listed paths load back (relative to the root once prefixed).
  ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(dir.path()));
  base::NullableString text;
  ResourceProvider::LoadText("sub/deeper/c.txt", [&](base::NullableString t) { text = t; });
  EXPECT_EQ(text, "C");

  base::LogCapture log;
  // Starts filled, so the null checked below must come from the callback of the failed listing.
  base::NullableList<std::string> none = std::vector<std::string>{"x"};
  EXPECT_FALSE(ResourceProvider::List(
      "missing", [&](base::NullableList<std::string> l) { none = std::move(l); }, false));
  EXPECT_FALSE(none.has_value());
  ResourceProvider::ResetProvider();
  EXPECT_FALSE(ResourceProvider::List("", [](base::NullableList<std::string>) {}, false));
}

TEST_F(Directory_Provider, DefaultRootIsTheReadOnlyDataFolder) {
  // Starts from the current folders and changes one, so the others keep their values.
  platform::AppFolders folders = platform::GetAppFolders();
  folders.readOnlyData = dir.path();
  platform::SetAppFolders(folders);
  ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>());
  // Reset before the load: the provider must have taken its root when it was constructed, or
  // "sub/z.txt" would be looked up elsewhere.
  platform::ResetAppFolders();
  base::NullableString text;
  ResourceProvider::LoadText("sub/z.txt", [&](base::NullableString t) { text = t; });
  EXPECT_EQ(text, "Z");
}

TEST_F(Directory_Provider, LocalPathsAndLoads) {
  auto provider = std::make_shared<DirectoryResourceProvider>(dir.path());
  ResourceProvider::SetProvider(provider);
  auto local = ResourceProvider::TryGetLocalPath("sub/b.txt");
  EXPECT_TRUE(local.ok);
  EXPECT_EQ(local.path, dir.path() + "/sub/b.txt");
  // ok and path answer different questions: for a missing file ok stays true and only the path is
  // null.
  local = ResourceProvider::TryGetLocalPath("sub/none.txt");
  EXPECT_TRUE(local.ok);
  EXPECT_FALSE(local.path.has_value());
  local = ResourceProvider::TryGetLocalPath("sub");  // a directory is not a file
  EXPECT_FALSE(local.path.has_value());

  std::optional<base::Bytes> bytes;
  ResourceProvider::LoadData("a.txt", [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
  EXPECT_EQ(bytes, (base::Bytes{'A'}));
  ResourceProvider::LoadData("empty/.keep", [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
  EXPECT_EQ(bytes, base::Bytes{});  // empty, not null
  ResourceProvider::LoadData("nope", [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
  EXPECT_FALSE(bytes.has_value());
  ResourceProvider::LoadData("sub", [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
  EXPECT_FALSE(bytes.has_value());

  // Buffer form: many loads reuse the provider's arrays, each disposed after use.
  for (int i = 0; i < 10; ++i) {
    // The two files alternate and differ in their single byte, so stale content in a reused array
    // would show at once.
    ResourceProvider::LoadData(i % 2 ? "sub/b.txt" : "a.txt", [&](ResourceBuffer b) {
      ASSERT_FALSE(b.IsNull());
      EXPECT_EQ(b.size(), 1);
      EXPECT_EQ(b.data()[0], i % 2 ? 'B' : 'A');
    });
  }
}

TEST_F(Directory_Provider, PathsFromDataNeverLeaveTheRoot) {
  // The escapes name a real file next to the root, so a refusal is the only way to get null.
  const std::string rel = "../" + std::filesystem::path(outside.path()).filename().string() +
                          "/secret.txt";
  ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(dir.path()));
  // Four ways out: straight up, up by way of a subfolder, an absolute path, and one that leaves
  // the root and comes back to its own "a.txt". The last names a file inside the root and is
  // refused all the same, because the segments decide and not the place they lead to.
  const std::string escapes[] = {rel, "sub/../" + rel, outside.path() + "/secret.txt",
                                 "sub/../../" + std::filesystem::path(dir.path()).filename().string() +
                                     "/a.txt"};
  for (const std::string& path : escapes) {
    base::LogCapture log;
    std::optional<base::Bytes> bytes = base::Bytes{};
    ResourceProvider::LoadData(path, [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
    EXPECT_FALSE(bytes.has_value()) << path;
    bool nullBuffer = false;
    ResourceProvider::LoadData(path, [&](ResourceBuffer b) { nullBuffer = b.IsNull(); });
    EXPECT_TRUE(nullBuffer) << path;
    auto local = ResourceProvider::TryGetLocalPath(path);
    EXPECT_FALSE(local.path.has_value()) << path;
    base::NullableList<std::string> listed = std::vector<std::string>{};
    ResourceProvider::List(path, [&](base::NullableList<std::string> l) { listed = l; }, false);
    EXPECT_FALSE(listed.has_value()) << path;
    // One refusal from each of the four calls above: bytes, buffer, local path and listing.
    EXPECT_EQ(log.Count(base::LogLevel::Error, "Refused resource path"), 4) << path;
  }
}

// Whatever the tree holds, the provider never waits on it: a named pipe below the root is not
// a file, and loading it gives null at once instead of blocking until a writer comes.
TEST_F(Directory_Provider, NamedPipeGivesNullWithoutBlocking) {
  ASSERT_EQ(::mkfifo((dir.path() + "/pipe.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir.path() + "/sub/pipe2.dat").c_str(), 0600), 0);
  const std::string root = dir.path();
  // Opening a pipe for reading can wait for a writer without end, so the work runs under a
  // deadline and a regression fails instead of hanging the whole run. The findings are gathered
  // into one bool, which the lambda returns.
  EXPECT_TRUE(Corvanta::Tests::FinishesWithin(10, [&] {
    ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(root));
    bool ok = true;
    for (const char* path : {"pipe.dat", "sub/pipe2.dat"}) {
      std::optional<base::Bytes> bytes = base::Bytes{};
      ResourceProvider::LoadData(path, [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
      bool nullBuffer = false;
      ResourceProvider::LoadData(path, [&](ResourceBuffer b) { nullBuffer = b.IsNull(); });
      ok = ok && !bytes && nullBuffer && !ResourceProvider::TryGetLocalPath(path).path;
    }
    base::NullableList<std::string> listed;
    ResourceProvider::List("", [&](base::NullableList<std::string> l) { listed = l; }, false);
    // The listing itself must succeed and merely leave the pipe out.
    return ok && listed && std::find(listed->begin(), listed->end(), "/pipe.dat") == listed->end();
  }));
}

// Links inside the tree are followed while they stay below the root; a link whose target lies
// outside (a file or a folder) is refused for loads, local paths and listings alike.
TEST_F(Directory_Provider, SymbolicLinksOutOfTheRootAreRefused) {
  namespace fs = std::filesystem;
  outside.Write("inner/deep.txt", "D");
  // Two links lead out, one to a file and one to a folder, and two stay inside. A relative target
  // is resolved from the link's own folder, so "../a.txt" seen from sub is the "a.txt" at the
  // root.
  fs::create_symlink(fs::path(outside.path()) / "secret.txt", fs::path(dir.path()) / "link_out.txt");
  fs::create_symlink(outside.path(), fs::path(dir.path()) / "linkdir");
  fs::create_symlink("../a.txt", fs::path(dir.path()) / "sub/link_in.txt");
  fs::create_symlink("sub", fs::path(dir.path()) / "subdir_link");
  ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(dir.path()));
  // None of these paths has a ".." segment, so the check on the path's text lets them pass. They
  // can be refused only by finding out where the links lead, which is why a different message is
  // expected.
  for (const char* path : {"link_out.txt", "linkdir/secret.txt", "linkdir/inner/deep.txt"}) {
    SCOPED_TRACE(path);
    base::LogCapture log;
    std::optional<base::Bytes> bytes = base::Bytes{};
    ResourceProvider::LoadData(path, [&](std::optional<base::Bytes> b) { bytes = std::move(b); });
    EXPECT_FALSE(bytes.has_value());
    bool nullBuffer = false;
    ResourceProvider::LoadData(path, [&](ResourceBuffer b) { nullBuffer = b.IsNull(); });
    EXPECT_TRUE(nullBuffer);
    EXPECT_FALSE(ResourceProvider::TryGetLocalPath(path).path.has_value());
    // At least one error from each of the three calls: bytes, buffer and local path.
    EXPECT_GE(log.Count(base::LogLevel::Error, "outside the provider's root"), 3) << log.All();
  }
  base::NullableList<std::string> listed;
  ResourceProvider::List("linkdir", [&](base::NullableList<std::string> l) { listed = l; }, false);
  EXPECT_FALSE(listed.has_value());
  ResourceProvider::List("", [&](base::NullableList<std::string> l) { listed = l; }, false);
  ASSERT_TRUE(listed.has_value());
  // A link that leads out is dropped from the listing without failing it, while the inner link is
  // listed under its own name.
  EXPECT_EQ(std::find(listed->begin(), listed->end(), "/link_out.txt"), listed->end());
  EXPECT_NE(std::find(listed->begin(), listed->end(), "/sub/link_in.txt"), listed->end());
  // Inside links still serve their files.
  base::NullableString text;
  ResourceProvider::LoadText("sub/link_in.txt", [&](base::NullableString t) { text = t; });
  EXPECT_EQ(text, "A");
  ResourceProvider::LoadText("subdir_link/b.txt", [&](base::NullableString t) { text = t; });
  EXPECT_EQ(text, "B");
  // The path returned keeps the link's name and isn't replaced by that of its target, "a.txt".
  EXPECT_EQ(ResourceProvider::TryGetLocalPath("sub/link_in.txt").path, dir.path() + "/sub/link_in.txt");
}
