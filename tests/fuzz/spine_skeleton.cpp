// Skeleton and atlas text from downloads: parsing arbitrary bytes must end without crashing,
// and whatever loads must pose, play and skin without reading out of bounds. The input is an
// atlas text and a skeleton text separated by the first NUL byte; inputs over 64 KiB are skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "player/nodes/spine/AnimationState.h"
#include "player/nodes/spine/SkeletonGeometry.h"
#include "player/nodes/spine/SkeletonJson.h"

using namespace Corvanta::Player::Spine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size > (std::size_t{1} << 16)) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t split = text.find('\0');
  std::string_view atlasText = split == std::string_view::npos ? std::string_view() : text.substr(0, split);
  std::string_view json = split == std::string_view::npos ? text : text.substr(split + 1);
  auto atlas = Atlas::Parse(atlasText);
  if (!atlas) return 0;
  auto skeletonData = SkeletonJson::Read(json, {atlas});
  if (!skeletonData) return 0;
  Skeleton skeleton(skeletonData);
  AnimationState state(skeletonData);
  SkeletonGeometry geometry;
  for (const auto& skin : skeletonData->skins) {
    skeleton.SetSkin(skin.get());
    skeleton.SetSlotsToSetupPose();
  }
  for (const auto& animation : skeletonData->animations) {
    auto entry = state.SetAnimation(0, &animation, true);
    entry->mixDuration = 0.2f;
    for (int i = 0; i < 3; ++i) {
      state.Update(0.1f);
      state.Apply(skeleton);
      skeleton.UpdateWorldTransform();
      geometry.Build(skeleton);
    }
  }
  return 0;
}
