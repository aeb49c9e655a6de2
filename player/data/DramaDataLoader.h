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
#include "player/data/Scene2DData.h"
#include "player/engine/commands/Chapter.h"

namespace Corvanta::Player::Drama {

class DramaDataLoader {
 public:
  using TypeFactory = std::function<base::ObjectRef(const std::string&)>;

  // Null bytes (a span without data) and unreadable images give null.
  static std::shared_ptr<Chapter> LoadChapter(base::ByteSpan bytes);
  static std::shared_ptr<Scene2DData> LoadScene2DData(base::ByteSpan bytes);

  // The type factories of the chapter and scene data readers: legacy drama names give the
  // drama classes, unknown command classes give UnknownCommand (chapter); the legacy scene
  // data name gives Scene2DData (scene data). Anything else gives none.
  static base::ObjectRef ChapterTypeFactory(const std::string& typeName);
  static base::ObjectRef Scene2DTypeFactory(const std::string& typeName);

  // Makes the command, chapter, drama and scene data classes known to the registry.
  static void RegisterTypes();

};

}  // namespace Corvanta::Player::Drama
