#pragma once
// Loads drama data, chapter scripts and scene data: binary object images fetched through the
// current resource provider and read with the right root type and the legacy type names.
// Loaders never throw: a missing, damaged or mistyped image gives null (and a log line), and
// the callback is always called.
#include <functional>
#include <memory>
#include <string>

#include "base/Bytes.h"
#include "base/Log.h"
#include "base/TypeRegistry.h"
#include "player/data/BinarySerializer.h"
#include "player/data/ResourceProvider.h"
#include "player/model/Scene2DData.h"
#include "player/model/commands/Chapter.h"

namespace Corvanta::Player::Drama {

class DramaDataLoader {
 public:
  using TypeFactory = std::function<base::ObjectRef(const std::string&)>;

  // Null bytes (a span without data) and unreadable images give null.
  static std::shared_ptr<Chapter> LoadChapter(base::ByteSpan bytes);
  static std::shared_ptr<Scene2DData> LoadScene2DData(base::ByteSpan bytes);

  // Through the current provider; the provider's buffer is disposed before the callback.
  static void LoadChapter(const std::string& path,
                          std::function<void(std::shared_ptr<Chapter>)> callback);
  static void LoadScene2DData(const std::string& path,
                              std::function<void(std::shared_ptr<Scene2DData>)> callback);

  // Reads the image at `path` as T (a shared pointer to a registered class, or an optional
  // list or dictionary) with the given type factory; a failed read is logged and gives null.
  template <class T>
  static void ReadBin(const std::string& path, std::function<void(T)> callback,
                      TypeFactory typeFactory = {}) {
    RegisterTypes();
    ResourceProvider::LoadData(
        path, ResourceProvider::BufferCallback(
                  [path, callback = std::move(callback),
                   typeFactory = std::move(typeFactory)](ResourceBuffer buffer) {
                    T result{};
                    if (!buffer.IsNull()) {
                      DeserializeOptions options;
                      options.typeFactory = typeFactory;
                      result = BinarySerializer::Deserialize<T>(Span(buffer), &options).ValueOr(T{});
                    }
                    buffer.dispose();
                    if (!result) base::LogWarning("DramaDataLoader: cannot read " + path);
                    callback(std::move(result));
                  }));
  }

  // The type factories of the chapter and scene data readers: legacy drama names give the
  // drama classes, unknown command classes give UnknownCommand (chapter); the legacy scene
  // data name gives Scene2DData (scene data). Anything else gives none.
  static base::ObjectRef ChapterTypeFactory(const std::string& typeName);
  static base::ObjectRef Scene2DTypeFactory(const std::string& typeName);

  // Makes the command, chapter, drama and scene data classes known to the registry.
  static void RegisterTypes();

  // The image's bytes, never a span without data (that would read as null bytes).
  static base::ByteSpan Span(const ResourceBuffer& buffer);
};

}  // namespace Corvanta::Player::Drama
