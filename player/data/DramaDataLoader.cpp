/*
 * Turns binary images into chapter and scene objects. A load by path fetches a buffer from the
 * resource provider, passes its bytes to the matching span loader and gives the buffer back before
 * calling back. The span loaders share Read, which registers the types first and supplies a
 * factory that maps stored type names to classes for that kind of image.
 */
#include "player/data/DramaDataLoader.h"

#include "player/model/DramaData.h"
#include "player/model/commands/UnknownCommand.h"
#include "player/model/commands/CommandTypes.h"

namespace Corvanta::Player::Drama {

namespace {

template <class T>
base::ObjectRef New() {
  return {std::make_shared<T>(), &base::TypeOf<T>()};
}

// Reads `bytes` as T with `factory`; null on any failure (the reader has logged why).
template <class T>
std::shared_ptr<T> Read(base::ByteSpan bytes, DramaDataLoader::TypeFactory factory) {
  // Tests the pointer, not the length: an empty image with a valid pointer still goes to the
  // deserializer, which decides whether it can be read.
  if (bytes.data() == nullptr) return nullptr;
  DramaDataLoader::RegisterTypes();
  DeserializeOptions options;
  options.typeFactory = std::move(factory);
  return BinarySerializer::Deserialize<std::shared_ptr<T>>(bytes, &options).ValueOr(nullptr);
}

// `load` runs while the buffer is still held, because its bytes may belong to the provider.
// Disposing before the callback lets a load started from there borrow the same array again.
template <class T>
void LoadPath(const std::string& path, std::function<void(std::shared_ptr<T>)> callback,
              std::shared_ptr<T> (*load)(base::ByteSpan), const char* what) {
  ResourceProvider::LoadData(
      path, ResourceProvider::BufferCallback([path, callback = std::move(callback), load,
                                              what](ResourceBuffer buffer) {
        std::shared_ptr<T> result;
        if (!buffer.IsNull()) result = load(DramaDataLoader::Span(buffer));
        buffer.dispose();
        if (!result) base::LogWarning(std::string("DramaDataLoader: no ") + what + " from " + path);
        callback(std::move(result));
      }));
}

}  // namespace

void DramaDataLoader::RegisterTypes() {
  Commands::RegisterCommandTypes();
  RegisterDramaTypes();
}

base::ObjectRef DramaDataLoader::ChapterTypeFactory(const std::string& typeName) {
  if (typeName == "Corvanta.Player.Tessavel.Drama") return New<DramaData>();
  if (typeName == "Corvanta.Player.Tessavel.Drama+Episode") return New<DramaData::Episode>();
  if (typeName == "Corvanta.Player.Tessavel.Drama+Chapter") return New<DramaData::Chapter>();
  // rfind with position 0 matches at the start of the name only, so "Corvanta.Player.Commands.Foo"
  // becomes an UnknownCommand while "X.Corvanta.Player.Commands.Foo" gets no object.
  if (typeName.rfind("Corvanta.Player.Commands.", 0) == 0) return New<UnknownCommand>();
  return {};
}

base::ObjectRef DramaDataLoader::Scene2DTypeFactory(const std::string& typeName) {
  if (typeName == "Corvanta.Player.Tessavel.Scene2DData") return New<Scene2DData>();
  return {};
}

std::shared_ptr<Chapter> DramaDataLoader::LoadChapter(base::ByteSpan bytes) {
  return Read<Chapter>(bytes, &ChapterTypeFactory);
}

std::shared_ptr<Scene2DData> DramaDataLoader::LoadScene2DData(base::ByteSpan bytes) {
  return Read<Scene2DData>(bytes, &Scene2DTypeFactory);
}

void DramaDataLoader::LoadChapter(const std::string& path,
                                  std::function<void(std::shared_ptr<Chapter>)> callback) {
  // LoadChapter names two overloads, so the cast is needed to pick the one that takes a span.
  LoadPath<Chapter>(path, std::move(callback),
                    static_cast<std::shared_ptr<Chapter> (*)(base::ByteSpan)>(&LoadChapter),
                    "chapter");
}

void DramaDataLoader::LoadScene2DData(
    const std::string& path, std::function<void(std::shared_ptr<Scene2DData>)> callback) {
  LoadPath<Scene2DData>(
      path, std::move(callback),
      static_cast<std::shared_ptr<Scene2DData> (*)(base::ByteSpan)>(&LoadScene2DData),
      "scene data");
}

base::ByteSpan DramaDataLoader::Span(const ResourceBuffer& buffer) {
  // Static, so the address handed out for an empty image stays valid after the return; with length
  // 0 the byte is not part of the span.
  static const std::uint8_t kNone = 0;
  const base::ByteSpan content = buffer.Content();
  return content.data() ? content : base::ByteSpan(&kNone, 0);
}

}  // namespace Corvanta::Player::Drama
