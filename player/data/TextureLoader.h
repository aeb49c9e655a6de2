#pragma once
// Textures from resource files: PNG and JPEG through the engine's decoder, BMP through the
// general BMP reader, the other formats through the decoders installed for them
// (platform/ImageFormats.h).
#include <functional>
#include <memory>
#include <string>

#include "base/Bytes.h"
#include "platform/media/Texture.h"
#include "player/data/AssetLoader.h"
#include "player/data/ResourceProvider.h"

namespace Corvanta::Player {

class TextureLoader : public TypedAssetLoader<platform::Texture> {
 public:
  using TextureCallback = std::function<void(std::shared_ptr<platform::Texture>)>;

  // Reads `path` through `from` (the current provider when null), decodes it and calls
  // onLoaded with the texture, named after the path, or with null.
  static void Load(const std::string& path, TextureCallback onLoaded,
                   std::shared_ptr<ResourceProvider> from = nullptr);
  // Null is ignored; the built-in textures are refused with an error.
  static void Destroy(const std::shared_ptr<platform::Texture>& texture);
  // Width and height from a JPEG's first start-of-frame marker (C0 to C3) or a PNG's
  // IHDR; false (and 0 × 0) otherwise.
  static bool GetResolution(base::ByteSpan bytes, int& width, int& height);
  // Decodes fetched bytes as the byte callback of Load does.
  static std::shared_ptr<platform::Texture> Decode(base::ByteSpan bytes, const std::string& name);
  // PNG or JPEG through the engine. An 8 × 8 result is only kept when the header says
  // 8 × 8 too: the engine's stand-in for an image it could not read has that size.
  static std::shared_ptr<platform::Texture> DecodeWithEngine(base::ByteSpan bytes,
                                                             const std::string& name);
  // The 8 × 8 rule on its own: may a decode of width × height from these bytes be kept?
  static bool AcceptDecodedSize(base::ByteSpan bytes, int width, int height);

  // As an asset loader: keys = [path], over the current provider.
  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override;
  void Unload() override;
};

}  // namespace Corvanta::Player
