// web.enumerate_root: the reuse scan of a batch download over an old cache root of 1,000
// files of 64 KB: EnumerateRoot, then each file read through the read pool and checked
// against its entry's MD5. The reference reads the same files into one reused array and
// hashes them with OpenSSL's EVP MD5 directly. The pool must not allocate once warm, for
// files up to 4 MiB; a breach fails the benchmark.
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "base/Codecs.h"
#include "common/BenchMain.h"
#include "player/data/WebResourceProvider.h"

namespace {

namespace fs = std::filesystem;
using Corvanta::Player::ReadBuffer;
using Corvanta::Player::ResourceEntry;
using Corvanta::Player::WebResourceProvider;

constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 64 * 1024;

struct Fixture {
  fs::path dir;
  std::vector<ResourceEntry> entries;
  std::vector<std::string> files;
  std::unique_ptr<WebResourceProvider> provider;

  Fixture() {
    dir = fs::temp_directory_path() / ("corvanta-bench-web-" + std::to_string(::getpid()));
    fs::create_directories(dir / "old");
    std::mt19937 rng(7);
    std::string body(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
      for (char& c : body) c = static_cast<char>(rng());
      ResourceEntry e;
      e.path = "res/" + std::to_string(i) + ".bin";
      e.hash = base::Md5Hex(base::AsBytes(body));
      e.sizeKb = 64;
      const fs::path file = dir / "old" / (i % 2 ? "a" : "b") / e.hash;
      fs::create_directories(file.parent_path());
      std::FILE* f = std::fopen(file.c_str(), "wb");
      std::fwrite(body.data(), 1, body.size(), f);
      std::fclose(f);
      files.push_back(file.string());
      entries.push_back(std::move(e));
    }
    provider = std::make_unique<WebResourceProvider>(entries, false, (dir / "cache").string(),
                                                      dir.string());
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void EnumerateRootWithChecks(benchmark::State& state) {
  Fixture& fx = TheFixture();
  // Warm-up, and the pool rule for the largest pooled file: once grown to 4 MiB, no read of
  // 4 MiB or less allocates again.
  {
    const fs::path big = fx.dir / "big";
    std::string four(ReadBuffer::kPoolFileLimit, 'x');
    std::FILE* f = std::fopen(big.c_str(), "wb");
    std::fwrite(four.data(), 1, four.size(), f);
    std::fclose(f);
    ReadBuffer::Read(big.string());
    const auto warm = ReadBuffer::AllocationCount();
    ReadBuffer::Read(big.string());
    ReadBuffer::Read(fx.files[0]);
    const bool grew = ReadBuffer::AllocationCount() != warm;
    fs::remove(big);
    if (grew) return state.SkipWithError("read pool allocated for a 4 MiB file");
  }
  const auto before = ReadBuffer::AllocationCount();
  for (auto _ : state) {
    const auto found = fx.provider->EnumerateRoot();
    int matched = 0;
    for (const ResourceEntry& e : fx.entries) {
      const auto it = found->find(e.hash);
      if (it == found->end()) continue;
      if (WebResourceProvider::ReadIfHashMatches(it->second, e.hash)) ++matched;
    }
    if (matched != kFiles) {
      state.SkipWithError("a file did not match its hash");
      break;
    }
    benchmark::DoNotOptimize(matched);
  }
  if (!state.error_occurred() && ReadBuffer::AllocationCount() != before)
    state.SkipWithError("read pool allocated after warm-up");
}

void ReadAndHashWithOpenSsl(benchmark::State& state) {
  Fixture& fx = TheFixture();
  // Page-aligned like the read pool, so both sides get the kernel's fast copy.
  auto* buffer = static_cast<unsigned char*>(::operator new(kFileSize, std::align_val_t{4096}));
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  for (auto _ : state) {
    int matched = 0;
    for (int i = 0; i < kFiles; ++i) {
      const int fd = ::open(fx.files[i].c_str(), O_RDONLY);
      const ssize_t n = fd < 0 ? -1 : ::read(fd, buffer, kFileSize);
      if (fd >= 0) ::close(fd);
      if (n != static_cast<ssize_t>(kFileSize)) break;
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int len = 0;
      EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
      EVP_DigestUpdate(ctx, buffer, static_cast<std::size_t>(n));
      EVP_DigestFinal_ex(ctx, digest, &len);
      static const char* hex = "0123456789abcdef";
      char text[33];
      for (unsigned j = 0; j < 16; ++j) {
        text[2 * j] = hex[digest[j] >> 4];
        text[2 * j + 1] = hex[digest[j] & 15];
      }
      text[32] = 0;
      if (fx.entries[i].hash == text) ++matched;
    }
    if (matched != kFiles) {
      state.SkipWithError("a file could not be read or did not match its hash");
      break;
    }
    benchmark::DoNotOptimize(matched);
  }
  EVP_MD_CTX_free(ctx);
  ::operator delete(buffer, std::align_val_t{4096});
}

BENCHMARK(EnumerateRootWithChecks)->Name("web.enumerate_root")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndHashWithOpenSsl)->Name("web.enumerate_root@openssl_md5")->Unit(benchmark::kMillisecond);

}  // namespace
