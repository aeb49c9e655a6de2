#pragma once
// The drama manifest: a drama's episodes and their chapters, as the content server stores it
// in a binary object image.
#include <memory>
#include <string>

#include "base/Guid.h"
#include "base/Nullable.h"
#include "base/TypeRegistry.h"

namespace Corvanta::Player::Drama {

class DramaData {
 public:
  enum class Orientation : std::int32_t { Portrait = 0, Landscape = 1 };

  class Chapter {
   public:
    base::NullableString id = base::NewGuid();
    // Resource path of the chapter script image.
    base::NullableString path;
    // Per module name, the resource path of that module's data; "Scene2D" is the scene data.
    base::NullableDict<std::string, std::string> modules;
    // Resource paths of the assets the chapter uses.
    base::NullableList<std::string> assets;

    static void Describe(base::TypeBuilder<Chapter>& t) {
      t.Name("Corvanta.Player.Drama.DramaData+Chapter");
      t.Field("id", &Chapter::id)
          .Field("path", &Chapter::path)
          .Field("modules", &Chapter::modules)
          .Field("assets", &Chapter::assets);
    }
  };

  class Episode {
   public:
    base::NullableString id = base::NewGuid();
    base::NullableString name;
    // Resource path of the episode picture.
    base::NullableString thumbnail;
    base::NullableList<std::shared_ptr<Chapter>> chapters;

    static void Describe(base::TypeBuilder<Episode>& t) {
      t.Name("Corvanta.Player.Drama.DramaData+Episode");
      t.Field("id", &Episode::id)
          .Field("name", &Episode::name)
          .Field("thumbnail", &Episode::thumbnail)
          .Field("chapters", &Episode::chapters);
    }
  };

  base::NullableString id = base::NewGuid();
  base::NullableString package;
  base::NullableString lang;
  base::NullableString defaultPlayerName;
  Orientation orientation = Orientation::Portrait;
  base::NullableList<std::shared_ptr<Episode>> episodes;

  static void Describe(base::TypeBuilder<DramaData>& t) {
    t.Name("Corvanta.Player.Drama.DramaData");
    t.Field("id", &DramaData::id)
        .Field("package", &DramaData::package)
        .Field("lang", &DramaData::lang)
        .Field("defaultPlayerName", &DramaData::defaultPlayerName)
        .Field("orientation", &DramaData::orientation)
        .Field("episodes", &DramaData::episodes);
  }
};

inline constexpr base::EnumEntry kDramaOrientationNames[] = {{"Portrait", 0}, {"Landscape", 1}};
constexpr base::EnumTable DescribeEnum(DramaData::Orientation) {
  return {"Corvanta.Player.Drama.DramaData+Orientation", kDramaOrientationNames};
}

// Registers the drama data classes, the scene data classes and UnknownCommand with the
// global type registry (again is a no-op).
void RegisterDramaTypes();

}  // namespace Corvanta::Player::Drama
