#pragma once
// A texture that cameras render into. It is a Texture (RGBA8, row 0 at the bottom), so a
// material can sample it as soon as it is drawn; its format says how stored pixels are
// quantised (see RenderTextureFormat.h).
//
// Temporary render textures come from a process-wide pool keyed by size and format:
// GetTemporary hands out a free one of that key or makes one, ReleaseTemporary gives it back.
// A reused texture keeps whatever was drawn into it last; cameras that need a clean target
// clear it. Requests of a zero, negative or larger-than-the-device size give null and a log
// line; a format the device does not support (SystemInfo) falls back to the default format.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/media/Texture.h"
#include "platform/render/RenderTextureFormat.h"

namespace platform {

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, RenderTextureFormat format = RenderTextureFormat::Default,
                std::string name = {});

  RenderTextureFormat format() const { return format_; }
  bool isTemporary() const { return temporary_; }

  static std::shared_ptr<RenderTexture> GetTemporary(
      int width, int height, RenderTextureFormat format = RenderTextureFormat::Default);
  // Null is ignored; a texture that is not a held temporary gets a warning and nothing else.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Temporaries handed out and not released, and free ones kept for reuse.
  static std::size_t TemporariesInUse();
  static std::size_t TemporariesFree();
  // Forgets the whole pool (tests).
  static void ResetPool();

 private:
  RenderTextureFormat format_;
  bool temporary_ = false;
};

}  // namespace platform
