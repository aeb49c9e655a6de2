/*
 * Shows one skeleton as a scene node: SpineNode requests the data, then builds a game object with
 * a display under the parent's layer object and wraps both in a SpineNodeInstance. The instance
 * holds the object and the display through handles and looks them up on each call, so calls after
 * destruction do nothing. Animate and PlayTrack both drive the display's animation state, but only
 * Animate remembers its entry, so that repeated seeks can reuse it. Preload and Create must use
 * the same pair of paths, since that pair is the key to the loaded data.
 */
#include "player/nodes/SpineNode.h"

#include <cmath>
#include <stdexcept>

#include "base/Log.h"
#include "platform/core/GameObject.h"
#include "player/data/AssetCache.h"
#include "player/nodes/SpineLoader.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

// The base is initialised first, so the id is read before the description is moved into its
// member.
SpineNodeInstance::SpineNodeInstance(std::shared_ptr<const SpineNodeDescription> description,
                                     platform::GameObject* object, Spine::SkeletonDisplay* display,
                                     std::vector<std::shared_ptr<platform::Material>> materials)
    : Node(description->id),
      description_(std::move(description)),
      object_(object),
      display_(display),
      materials_(std::move(materials)) {}

// Covers an instance dropped without Destroy; after Destroy the handle is empty and nothing
// happens here.
SpineNodeInstance::~SpineNodeInstance() {
  if (platform::GameObject* o = object_.Get()) platform::Destroy(o);
}

void SpineNodeInstance::SetDepth(float z) {
  if (platform::GameObject* o = object_.Get()) o->transform().localPosition.z = z;
}

void SpineNodeInstance::SetVisible(bool visible) {
  if (platform::GameObject* o = object_.Get()) o->SetActive(visible);
}

void SpineNodeInstance::SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) {
  if (!description_->layer || *description_->layer != layer) return;
  // The keyword is switched on at the first saturation more than 0.001 away from 1, such as 0.5,
  // and stays on. A later return to 1 goes through "_Saturation" alone.
  if (std::fabs(saturation - 1) > 0.001f && !saturated_) {
    for (const auto& m : materials_) m->EnableKeyword("SATURATION");
    saturated_ = true;
  }
  for (const auto& m : materials_) {
    // Only red, green and blue come from the tint; each material keeps its own alpha. The
    // materials are the atlas's own objects, not copies, so the change is seen wherever they are
    // used.
    m->SetColor(platform::Color{tint.r, tint.g, tint.b, m->color().a});
    m->SetFloat("_Saturation", saturation);
  }
}

void SpineNodeInstance::Animate(const base::NullableString& animation, float t) {
  Spine::SkeletonDisplay* display = display_.Get();
  if (!display) return;
  Spine::AnimationState& state = display->GetState();
  if (base::IsNullOrEmpty(animation)) {
    state.ClearTracks();
    current_.reset();
    return;
  }
  const Spine::Animation* found = display->GetSkeleton().Data().FindAnimation(*animation);
  // An unknown animation leaves whatever is playing untouched.
  if (!found) return;
  try {
    if (t < 0) {
      current_ = state.SetAnimation(0, found, true);
    } else {
      auto current = current_.lock();
      // A seek reuses the entry if it already holds this animation without looping, so moving t
      // every frame does not restart the track. After a looping play the test fails and a held
      // entry replaces it.
      if (!(current && &current->GetAnimation() == found && !current->loop)) {
        auto entry = state.SetAnimation(0, found, false);
        // Time scale 0 stops the display's own stepping from moving the entry away from the sought
        // time.
        entry->timeScale = 0;
        current_ = entry;
      }
    }
  } catch (const std::exception& e) {
    base::LogError(std::string("Unable to set spine animation: ") + e.what());
  }
  if (t >= 0) {
    if (auto current = current_.lock()) {
      // With a duration of 2 and t = 0.25 the track time becomes 0.5. Advance(0) then shows that
      // pose without letting time pass.
      current->trackTime = current->GetAnimation().duration * t;
      display->Advance(0);
    }
  }
}

void SpineNodeInstance::PlayTrack(const base::NullableString& name, int track, float /*weight*/, float speed,
                                  float mix, bool loop) {
  Spine::SkeletonDisplay* display = display_.Get();
  if (!display || base::IsNullOrEmpty(name)) return;
  const Spine::Animation* found = display->GetSkeleton().Data().FindAnimation(*name);
  if (!found) return;
  Spine::AnimationState& state = display->GetState();
  // A looping request first looks for the same animation on the same track and only changes its
  // settings, so its track time runs on without a jump. A request without loop always starts the
  // animation afresh.
  if (loop) {
    for (const auto& entry : state.Tracks()) {
      if (entry->TrackIndex() == track && &entry->GetAnimation() == found) {
        entry->timeScale = speed;
        entry->mixDuration = mix;
        entry->loop = true;
        display->Advance(0);
        return;
      }
    }
  }
  try {
    auto entry = state.SetAnimation(track, found, loop);
    entry->mixDuration = mix;
    entry->timeScale = speed;
    display->Advance(0);
  } catch (const std::exception& e) {
    base::LogError(std::string("Unable to set spine animation: ") + e.what());
  }
}

void SpineNodeInstance::SetSkin(const std::string& name) {
  Spine::SkeletonDisplay* display = display_.Get();
  if (!display) return;
  try {
    display->GetSkeleton().SetSkin(name);
  } catch (const std::invalid_argument& e) {
    base::LogError("Unable to set spine skin " + name + " " + e.what());
    return;
  }
  // The order matters: the slots go back to their setup state only once the new skin is in place,
  // and the display is advanced after that to bring the result on screen.
  display->GetSkeleton().SetSlotsToSetupPose();
  display->Advance(0.001f);
}

bool SpineNodeInstance::GetBounds(platform::Bounds& bounds) {
  platform::GameObject* o = object_.Get();
  Spine::SkeletonDisplay* display = display_.Get();
  platform::MeshRenderer* renderer = display ? display->GetRenderer() : nullptr;
  // A hidden skeleton, or one below a hidden parent, reports no bounds and so cannot be hit
  // either.
  if (!o || !o->activeInHierarchy() || !renderer) {
    bounds = {};
    return false;
  }
  bounds = renderer->bounds();
  return true;
}

bool SpineNodeInstance::HitTest(const platform::Vector2& point) {
  platform::Bounds bounds;
  if (!GetBounds(bounds)) return false;
  // The point borrows the depth of the box's centre, so only x and y decide the hit.
  return bounds.Contains({point.x, point.y, bounds.center.z});
}

LayerList SpineNodeInstance::GetLayers() {
  if (!description_->layer) return std::nullopt;
  return LayerList(std::vector<std::string>{*description_->layer});
}

void SpineNodeInstance::Destroy() {
  if (platform::GameObject* o = object_.Get()) {
    // Deactivated first, so it is out of sight whenever the platform gets round to freeing it.
    o->SetActive(false);
    platform::Destroy(o);
  }
  object_ = nullptr;
  display_ = nullptr;
}

void SpineNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  auto* d = dynamic_cast<const SpineNodeDescription*>(description.get());
  if (!d) return;
  registry.SetKeepCount<SpineLoader>(3);
  // The slot is filled before the request, so even a load that completes at once builds its
  // materials with this shader.
  SpineLoader::SetShader(_shader);
  registry.Request<SpineLoader>(base::OrEmpty(d->path), base::OrEmpty(d->atlasPath));
}

std::unique_ptr<Node> SpineNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                        TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const SpineNodeDescription>(description);
  if (!d || !parent) return nullptr;
  platform::Transform* layer = parent->GetOrAdd(d->layer);
  if (!layer || !assets) return nullptr;
  auto data = assets->Get<Spine::SpineDataAsset>(base::OrEmpty(d->path), base::OrEmpty(d->atlasPath));
  if (!data) return nullptr;
  std::vector<std::shared_ptr<platform::Material>> materials;
  for (const auto& atlas : data->Atlases()) {
    if (!atlas) continue;
    materials.insert(materials.end(), atlas->Materials().begin(), atlas->Materials().end());
  }
  platform::GameObject* object = platform::GameObject::Create(base::OrEmpty(d->id), &layer->gameObject());
  object->SetLayer(layer->gameObject().layer());
  Spine::SkeletonDisplay* display = Spine::SkeletonDisplay::Create(*object, data);
  if (!display) {
    // No instance owns the object yet, so a failed display has to take it down here.
    platform::Destroy(object);
    return nullptr;
  }
  auto node = std::make_unique<SpineNodeInstance>(d, object, display, std::move(materials));
  // The skin goes first because SetSkin resets the slots; the animation, started looping by t =
  // -1, then plays over the chosen skin.
  if (!base::IsNullOrEmpty(d->skin)) node->SetSkin(*d->skin);
  if (!base::IsNullOrEmpty(d->animation)) node->Animate(d->animation, -1);
  return node;
}

}  // namespace Corvanta::Player::Scene2DNodes
