#pragma once
// What the device offers, as the code that sizes render textures asks for it. The values are
// settable so that tests and tools can play a smaller device; Reset() restores the defaults
// (4096 MB of memory, textures up to 4096 texels, every render-texture format supported).
#include "platform/render/RenderTextureFormat.h"

namespace platform {

class SystemInfo {
 public:
  static int systemMemorySize();  // MB
  static void SetSystemMemorySize(int megabytes);
  // Largest width or height of a texture or render texture (capped at Texture::kMaxSize).
  static int maxTextureSize();
  static void SetMaxTextureSize(int size);
  static bool SupportsRenderTextureFormat(RenderTextureFormat format);
  // The default format cannot be switched off (refused, with a log line).
  static void SetRenderTextureFormatSupported(RenderTextureFormat format, bool supported);
  static void Reset();
};

}  // namespace platform
