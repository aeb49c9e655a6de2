#pragma once
// The top of the scene's node tree and the scene's camera: every object root hangs below it, so
// moving and scaling it pans and zooms the whole scene. Its engine object for a layer is
// fastened to that scene layer's root (named "camera"); a layer can follow the camera only
// partly (its influence), which gives parallax.
#include <memory>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "player/nodes/TransformNodeInstance.h"
#include "player/scene/SceneLayer.h"

namespace Corvanta::Player::Scene2D {

class CameraNode : public Scene2DNodes::TransformNodeInstance {
 public:
  // `layers` is the scene's own layer list (shared, not copied).
  explicit CameraNode(std::shared_ptr<SceneLayerList> layers);

  // Only for layers of the list: the node's transform for the layer, fastened (again, on every
  // call) under that layer's root.
  platform::Transform* GetOrAdd(const base::NullableString& layer) override;

  // Nothing for a layer the camera cannot reach. Rebuilds the list of influenced transforms
  // from the layer transforms that exist now.
  void SetInfluence(const std::string& layer, float influence);
  // 1 unless set.
  float GetInfluence(const base::NullableString& layer) const;

  // Scale: (1 + (s − 1) × clamp01(influence)) on influenced transforms. Position: position ×
  // influence (not clamped), depth kept.
  void ApplyScale() override;
  void ApplyPosition() override;
  void Destroy() override;

  // Re-applies the position, then moves each named layer's transform by influence × (dx, dy).
  void ShakeLayers(const base::NullableList<base::NullableString>& names, float dx, float dy);

 private:
  struct InfluencedTransform {
    platform::Handle<platform::GameObject> transform;
    float influence = 1;
  };

  std::shared_ptr<SceneLayerList> layers_;
  base::NullableDict<std::string, float> influences_;
  std::vector<InfluencedTransform> influenced_;
};

}  // namespace Corvanta::Player::Scene2D
