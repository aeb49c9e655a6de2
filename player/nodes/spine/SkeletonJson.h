#pragma once
// Reads skeleton data from its JSON text, format versions 3.8 and 4.0 to 4.2 (chosen by
// "skeleton"/"spine"). Attachments take their regions from the given atlases, in order.
// Features this runtime does not draw (path, physics and clipping constraints, sequences,
// point and bounding-box attachments, events, blend modes other than normal, constraint
// timelines) are skipped with a warning. Damaged text gives null and an error line naming
// the place: bad JSON, nesting deeper than kMaxDepth, wrong value types, unknown names, a
// parent that is not an earlier bone, indices out of range, counts that run past their array.
#include <memory>
#include <string_view>
#include <vector>

#include "player/nodes/spine/SkeletonData.h"

namespace Corvanta::Player::Spine {

class SkeletonJson {
 public:
  static constexpr int kMaxDepth = 64;

  static std::shared_ptr<SkeletonData> Read(std::string_view text,
                                            std::vector<std::shared_ptr<const Atlas>> atlases);
};

}  // namespace Corvanta::Player::Spine
