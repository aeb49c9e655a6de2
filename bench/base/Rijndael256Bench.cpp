// base.rijndael256_cbc: our Rijndael-256-CBC encryption of 1 MB against OpenSSL's
// AES-256-CBC on the same data, with AES-NI masked so that both run table or vector code.
// The reference is a proxy, and named so (aes256_cbc_proxy): no library offers Rijndael with
// its 256-bit block, so the nearest library cipher stands in. AES has a 128-bit block and 14
// rounds where ours has a 256-bit block and 14 rounds, so the ratio compares the work per byte
// of two related ciphers, not the same computation.
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Rijndael256.h"
#include "common/BenchMain.h"

namespace {

constexpr const char* kMask = "~0x200000200000000";  // AES-NI and PCLMULQDQ off

// libcrypto reads OPENSSL_ia32cap once, when it is loaded (before any static initializer of
// ours runs), so setting it here only counts for a fresh image of the program: set it and
// start again with the same arguments.
struct MaskAesNi {
  MaskAesNi() {
    const char* now = std::getenv("OPENSSL_ia32cap");
    if (now && std::string(now) == kMask) return;
    setenv("OPENSSL_ia32cap", kMask, 1);
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = all.find('\0', at);
      args.push_back(all.substr(at, end - at));
      at = end == std::string::npos ? all.size() : end + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!args.empty() && !std::getenv("CORVANTA_BENCH_NO_REEXEC")) execv("/proc/self/exe", argv.data());
    // Only reached when the new image could not start: run on, with the variable set.
  }
} maskAesNi;

constexpr std::size_t kSize = 1024 * 1024;

const base::Bytes& Data() {
  static const base::Bytes data = [] {
    base::Bytes d(kSize);
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    return d;
  }();
  return data;
}

const base::Bytes kKey(32, 0x5A);
const base::Bytes kIv(32, 0xA5);

void Ours(benchmark::State& state) {
  for (auto _ : state) {
    auto out = base::Rijndael256CbcEncrypt(kKey, kIv, Data());
    if (!out || out->size() != kSize) {
      state.SkipWithError("encrypt failed");
      break;
    }
    benchmark::DoNotOptimize(out->data());
  }
}

void Reference(benchmark::State& state) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    base::Bytes out(kSize + 16);
    int n1 = 0, n2 = 0;
    if (EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), kIv.data()) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1 ||
        EVP_EncryptUpdate(ctx, out.data(), &n1, Data().data(), static_cast<int>(kSize)) != 1 ||
        EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2) != 1 || static_cast<std::size_t>(n1 + n2) != kSize) {
      state.SkipWithError("openssl failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
}

BENCHMARK(Ours)->Name("base.rijndael256_cbc")->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference)->Name("base.rijndael256_cbc@openssl_aes256_cbc_proxy")->Unit(benchmark::kMicrosecond);

}  // namespace
