// Asset loading against the bare libraries underneath it.
//   assets.png_2048      a 2048 × 2048 PNG through TextureLoader vs libpng's own decode
//   assets.cached_reads  200 files of 100 KB (in the page cache) through
//                        ResourceProvider::LoadData vs read() into one reused buffer
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/BenchMain.h"
#include "platform/media/Texture.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/data/ResourceProvider.h"
#include "player/data/TextureLoader.h"

using Corvanta::Player::DirectoryResourceProvider;
using Corvanta::Player::ResourceBuffer;
using Corvanta::Player::ResourceProvider;
using Corvanta::Player::TextureLoader;

namespace {

// --- png_2048 -------------------------------------------------------------------------------

// A picture-like image: smooth gradients with a little noise, so it compresses the way
// illustrations do rather than as flat colour.
const base::Bytes& Png2048() {
  // Encoded once, on the first call, and kept until exit, so both PNG benchmarks decode identical
  // bytes.
  static const base::Bytes png = [] {
    const int n = 2048;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4);
    // The fixed seed gives the same noise, and so the same pixels, on each run.
    std::mt19937 rng(7);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n + x) * 4];
        const int noise = static_cast<int>(rng() % 8);
        // Red and green share one noise value from 0 to 7 and may wrap: at x = 2047 the gradient
        // is 255, and noise 7 makes 262, stored as 6. Blue needs no noise to stay in range, as
        // 4094 / 16 is 255.
        p[0] = static_cast<std::uint8_t>((x / 8 + noise) & 0xFF);
        p[1] = static_cast<std::uint8_t>((y / 8 + noise) & 0xFF);
        p[2] = static_cast<std::uint8_t>(((x + y) / 16) & 0xFF);
        p[3] = 255;
      }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = n;
    image.height = n;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed. The second call writes into a buffer
    // of that size and sets size to the bytes written, to which the result is then cut.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    base::Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
  }();
  return png;
}

// Hands out the same bytes without copying them, as a provider lending its own array does.
class LendingProvider : public ResourceProvider {
 public:
  // Only a reference is kept, so the bytes must outlive the provider; the static PNG does.
  explicit LendingProvider(const base::Bytes& bytes) : bytes_(bytes) {}
  using ResourceProvider::LoadDataImplementation;
  // Both overloads run the callback before returning, so no waiting or file access enters the
  // measurement.
  void LoadDataImplementation(const std::string&, BytesCallback callback) override {
    callback(bytes_);
  }
  void LoadDataImplementation(const std::string&, BufferCallback callback) override {
    callback(ResourceBuffer(bytes_.data(), bytes_.size(), static_cast<int>(bytes_.size()), {}));
  }

 private:
  const base::Bytes& bytes_;
};

void PngThroughTextureLoader(benchmark::State& state) {
  // Creating the provider here also builds the PNG, which keeps the encoding out of the timed
  // loop.
  auto provider = std::make_shared<LendingProvider>(Png2048());
  for (auto _ : state) {
    std::shared_ptr<platform::Texture> texture;
    TextureLoader::Load("big.png", [&](std::shared_ptr<platform::Texture> t) { texture = t; },
                        provider);
    // The texture is checked as soon as Load returns, so the callback must have run by then. A
    // missing texture or a wrong width ends the benchmark with an error instead of a misleading
    // time.
    if (!texture || texture->Width() != 2048) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(texture->Pixels().data());
  }
}

void PngWithLibpng(benchmark::State& state) {
  const base::Bytes& png = Png2048();
  for (auto _ : state) {
    png_image image;
    // The struct is cleared for each decode because libpng expects a null opaque pointer and a set
    // version before a read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    // Beginning the read fills in the format found in the file, so the wanted output format has to
    // be set after it and before PNG_IMAGE_SIZE, which depends on it: 2048 × 2048 × 4 is
    // 16,777,216 bytes.
    image.format = PNG_FORMAT_RGBA;
    // A plain array new leaves the bytes uninitialised, so clearing 16 MB is not added to the
    // decode time; a vector would zero them first.
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[PNG_IMAGE_SIZE(image)]);
    if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.get());
  }
}

BENCHMARK(PngThroughTextureLoader)->Name("assets.png_2048")->Unit(benchmark::kMillisecond);
BENCHMARK(PngWithLibpng)->Name("assets.png_2048@libpng")->Unit(benchmark::kMillisecond);

// --- cached_reads ---------------------------------------------------------------------------

constexpr int kFiles = 200;
constexpr std::size_t kFileSize = 100 * 1024;

std::string FileName(int i) {
  std::string name(1, 'f');
  name.append(std::to_string(i));
  name.append(".bin");
  return name;
}

const std::string& CachedFolder() {
  static const std::string folder = [] {
    // The process id in the name keeps benchmark processes running at the same time out of each
    // other's files.
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("corvanta-bench-reads-" + std::to_string(::getpid())))
                                .string();
    std::filesystem::create_directories(dir);
    std::string content(kFileSize, 'x');
    for (int i = 0; i < kFiles; ++i) {
      // Every 97th byte is overwritten with the low byte of i + j. Since i stays below 256, the
      // files differ from one another at these positions, although they share one content buffer.
      for (std::size_t j = 0; j < content.size(); j += 97) content[j] = static_cast<char>(i + j);
      // The temporary stream is closed at the end of the statement, which flushes the file before
      // the next one is started.
      std::ofstream(dir + "/" + FileName(i), std::ios::binary) << content;
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(CachedFolder(), ec);
    });
    return dir;
  }();
  return folder;
}

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 0; i < kFiles; ++i) n.push_back(FileName(i));
    return n;
  }();
  return names;
}

void ReadsThroughProvider(benchmark::State& state) {
  auto provider = std::make_shared<DirectoryResourceProvider>(CachedFolder());
  std::size_t total = 0;
  for (auto _ : state) {
    // One iteration is a pass over all 200 files, 20,480,000 bytes, so the reported time is per
    // pass and not per file.
    for (const std::string& name : Names()) {
      ResourceProvider::LoadData(provider, name, [&](ResourceBuffer b) {
        // Adding the size and a byte from the middle, at offset 51,200, makes the result depend on
        // the loaded data.
        total += static_cast<std::size_t>(b.size()) + b.data()[kFileSize / 2];
      });
    }
  }
  benchmark::DoNotOptimize(total);
}

void ReadsWithRead(benchmark::State& state) {
  std::vector<std::string> paths;
  // Paths are joined and the buffer is allocated before timing starts, leaving only open, read,
  // close and the sum in the loop.
  for (const std::string& name : Names()) paths.push_back(CachedFolder() + "/" + name);
  std::vector<std::uint8_t> buffer(kFileSize);
  std::size_t total = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      std::size_t done = 0;
      while (done < kFileSize) {
        // A read may return fewer bytes than asked for, so each one continues at done. End of file
        // or an error stops the loop early, and done then holds what was actually read.
        const ssize_t n = ::read(fd, buffer.data() + done, kFileSize - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
      total += done + buffer[kFileSize / 2];
    }
  }
  // Using the total after the loop keeps the compiler from discarding the sums.
  benchmark::DoNotOptimize(total);
}

BENCHMARK(ReadsThroughProvider)->Name("assets.cached_reads")->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadsWithRead)->Name("assets.cached_reads@read")->Unit(benchmark::kMicrosecond);

}  // namespace
