/*
 * Reuses render textures through one process-wide pool whose entries are marked in use or free.
 * GetTemporary settles size and format first, then takes a free match or adds an entry.
 * ReleaseTemporary finds the entry by pointer, stamps it with a counter and trims the pool. The
 * pool shares ownership, so a temporary nobody holds stays alive until it is trimmed or the pool
 * is reset.
 */
#include "platform/render/RenderTexture.h"

#include <vector>

#include "base/Log.h"
#include "platform/render/SystemInfo.h"

namespace platform {

namespace {

// Free textures kept beyond this are dropped, the longest unused first.
constexpr std::size_t kMaxFree = 32;

// releasedAt is read only while the entry is free; it holds the pool clock at its last release, so
// a smaller value means longer unused.
struct PoolEntry {
  std::shared_ptr<RenderTexture> texture;
  bool inUse = false;
  std::uint64_t releasedAt = 0;
};

struct Pool {
  std::vector<PoolEntry> entries;
  std::uint64_t clock = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

const char* FormatName(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::Default:
      return "Default";
    case RenderTextureFormat::ARGB4444:
      return "ARGB4444";
    case RenderTextureFormat::RGB565:
      return "RGB565";
  }
  return "?";
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, RenderTextureFormat format, std::string name)
    : Texture(width, height, std::move(name)), format_(format) {
  // With clamping, sampling just outside the target repeats its edge texels instead of wrapping to
  // the opposite side.
  wrapMode = TextureWrapMode::Clamp;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height,
                                                           RenderTextureFormat format) {
  const int limit = SystemInfo::maxTextureSize();
  if (width <= 0 || height <= 0 || width > limit || height > limit) {
    base::LogError("RenderTexture::GetTemporary: size " + std::to_string(width) + " x " +
                   std::to_string(height) + " refused (1 to " + std::to_string(limit) + ")");
    return nullptr;
  }
  if (!SystemInfo::SupportsRenderTextureFormat(format)) {
    base::LogWarning(std::string("RenderTexture::GetTemporary: format ") + FormatName(format) +
                     " not supported; the default format is used");
    // Replaced before the search, so an unsupported request also matches free textures of the
    // default format.
    format = RenderTextureFormat::Default;
  }
  Pool& pool = ThePool();
  for (PoolEntry& e : pool.entries) {
    const RenderTexture& t = *e.texture;
    // A destroyed texture is passed over even when its key fits; the next release removes it.
    if (!e.inUse && !t.IsDestroyed() && t.Width() == width && t.Height() == height &&
        t.format() == format) {
      e.inUse = true;
      return e.texture;
    }
  }
  auto texture = std::make_shared<RenderTexture>(width, height, format, "TempBuffer");
  texture->temporary_ = true;
  pool.entries.push_back({texture, true, 0});
  return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  Pool& pool = ThePool();
  for (PoolEntry& e : pool.entries) {
    if (e.texture != texture) continue;
    if (!e.inUse) {
      base::LogWarning("RenderTexture::ReleaseTemporary: texture released twice");
      return;
    }
    e.inUse = false;
    e.releasedAt = ++pool.clock;
    // Destroyed textures and the oldest free ones beyond the cap leave the pool.
    std::size_t free = 0;
    for (const PoolEntry& x : pool.entries) free += x.inUse ? 0 : 1;
    // The index advances only when nothing is erased, because erasing moves the next entry into
    // position i.
    for (std::size_t i = 0; i < pool.entries.size();) {
      PoolEntry& x = pool.entries[i];
      if (!x.inUse && x.texture->IsDestroyed()) {
        pool.entries.erase(pool.entries.begin() + static_cast<std::ptrdiff_t>(i));
        --free;
        continue;
      }
      ++i;
    }
    while (free > kMaxFree) {
      // The entry count stands for "none found yet". With 33 free entries stamped 1 to 33, the one
      // stamped 1 goes and 32 remain.
      std::size_t oldest = pool.entries.size();
      for (std::size_t i = 0; i < pool.entries.size(); ++i) {
        const PoolEntry& x = pool.entries[i];
        if (!x.inUse && (oldest == pool.entries.size() ||
                         x.releasedAt < pool.entries[oldest].releasedAt)) {
          oldest = i;
        }
      }
      pool.entries.erase(pool.entries.begin() + static_cast<std::ptrdiff_t>(oldest));
      --free;
    }
    // The erasures above invalidate the outer loop's iterators, so it must not continue.
    return;
  }
  base::LogWarning("RenderTexture::ReleaseTemporary: not a temporary texture in use");
}

std::size_t RenderTexture::TemporariesInUse() {
  std::size_t n = 0;
  for (const PoolEntry& e : ThePool().entries) n += e.inUse ? 1 : 0;
  return n;
}

std::size_t RenderTexture::TemporariesFree() {
  return ThePool().entries.size() - TemporariesInUse();
}

// Textures still held by callers survive, but releasing them afterwards only logs the warning for
// an unknown temporary.
void RenderTexture::ResetPool() { ThePool() = Pool{}; }

}  // namespace platform
