/*
 * Keeps one process-wide set of device limits that other code queries when it creates render
 * textures. Setters bring sizes into range, and a change affects later requests only: existing
 * textures and the screen keep their size.
 */
#include "platform/render/SystemInfo.h"

#include <algorithm>

#include "base/Log.h"
#include "platform/media/Texture.h"

namespace platform {

namespace {

// These initial values are also what Reset restores, since it assigns a fresh Device.
struct Device {
  int memoryMb = 4096;
  int maxTextureSize = 4096;
  bool argb4444 = true;
  bool rgb565 = true;
};

Device& TheDevice() {
  static Device d;
  return d;
}

}  // namespace

int SystemInfo::systemMemorySize() { return TheDevice().memoryMb; }
void SystemInfo::SetSystemMemorySize(int megabytes) { TheDevice().memoryMb = std::max(0, megabytes); }
int SystemInfo::maxTextureSize() { return TheDevice().maxTextureSize; }
void SystemInfo::SetMaxTextureSize(int size) {
  // The limit stays at least 1, so a 1 x 1 request always passes the size checks; a size of 0 is
  // stored as 1.
  TheDevice().maxTextureSize = std::clamp(size, 1, Texture::kMaxSize);
}

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::Default:
      return true;
    case RenderTextureFormat::ARGB4444:
      return TheDevice().argb4444;
    case RenderTextureFormat::RGB565:
      return TheDevice().rgb565;
  }
  return false;
}

void SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat format, bool supported) {
  switch (format) {
    case RenderTextureFormat::Default:
      // RenderTexture::GetTemporary falls back to this format, so it has to remain available.
      if (!supported) base::LogError("SystemInfo: the default render-texture format is always supported");
      return;
    case RenderTextureFormat::ARGB4444:
      TheDevice().argb4444 = supported;
      return;
    case RenderTextureFormat::RGB565:
      TheDevice().rgb565 = supported;
      return;
  }
}

void SystemInfo::Reset() { TheDevice() = Device{}; }

}  // namespace platform
