/*
 * Hands the scene data record classes to the global type registry in one flat run of calls. Each
 * call names its class as a template argument, which is why the record headers are all included
 * here. A new record class needs its include and its own Register line.
 */
#include "player/model/nodes/NodeDescriptionTypes.h"

#include "player/model/LayerDescription.h"
#include "player/model/MissingDescription.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/AnimationNodeDescription.h"
#include "player/model/nodes/ImageNodeDescription.h"
#include "player/model/nodes/LegacyNodeDescriptions.h"
#include "player/model/nodes/ParticlesNodeDescription.h"
#include "player/model/nodes/SequenceNodeDescription.h"
#include "player/model/nodes/SpineNodeDescription.h"
#include "player/model/nodes/SpineSkinNodeDescription.h"
#include "player/model/nodes/DragonbonesNodeDescriptions.h"
#include "player/model/nodes/TextNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/model/nodes/VariantsNodeDescription.h"
#include "player/model/nodes/VideoNodeDescription.h"

namespace Corvanta::Player::Scene2DNodes {

void RegisterNodeDescriptionTypes() {
  auto& r = base::TypeRegistry::Global();
  // The base record comes first, ahead of the classes that name it through Base.
  r.Register<Scene2D::NodeDescription>();
  r.Register<Scene2D::LayerDescription>();
  r.Register<Scene2D::MissingDescription>();
  r.Register<TransformNodeDescription>();
  r.Register<TextNodeDescription>();
  r.Register<AnchorNodeDescription>();
  r.Register<SpineNodeDescription>();
  r.Register<SpineSkinNodeDescription>();
  r.Register<AnimationNodeDescription>();
  // Registered before ImageScrollNodeDescription, which names this class as its base.
  r.Register<ImageNodeDescription>();
  r.Register<ImageScrollNodeDescription>();
  r.Register<SequenceFrame>();
  r.Register<SequenceNodeDescription>();
  r.Register<VariantsNodeDescription>();
  r.Register<VideoNodeDescription>();
  r.Register<ParticlesNodeDescription>();
  r.Register<Legacy::BreathNodeDescription>();
  r.Register<Legacy::CameraAlphaNodeDescription>();
  // Held records go before their holders: the area, then the interaction that points to it, then
  // the node that lists interactions. The condition, conditions and variants records below follow
  // the same order.
  r.Register<DragonbonesArea>();
  r.Register<DragonbonesInteraction>();
  r.Register<DragonbonesNodeDescription>();
  r.Register<DragonbonesSkinNodeDescription>();
  r.Register<DragonbonesCondition>();
  r.Register<DragonbonesConditions>();
  r.Register<DragonbonesVariantsNodeDescription>();
  r.Register<DragonbonesTagsNodeDescription>();
  r.Register<DragonbonesAnchorNodeDescription>();
}

}  // namespace Corvanta::Player::Scene2DNodes
