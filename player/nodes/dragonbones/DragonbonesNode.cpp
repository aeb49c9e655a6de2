/*
 * Loads a skeleton JSON with its atlas JSONs and textures, builds an armature from them and shows
 * it as a scene node that can be animated, tapped and dragged. Loading is a chain of callbacks:
 * skeleton first, then the atlases, and a counter publishes the asset when the last one is in.
 * Creating a node registers the parsed data in a shared factory under a temporary name, builds the
 * armature and removes the data again. After that, Update applies queued display changes, time and
 * pointer input, and Refresh copies the armature's draw list into child meshes. A draw item refers
 * to its material by atlas index, so the order of the material list must match the order of the
 * armature's atlases.
 */
#include "player/nodes/dragonbones/DragonbonesNode.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sampling.h"
#include "platform/render/Screen.h"
#include "player/data/AssetCache.h"
#include "player/data/ResourceProvider.h"
#include "player/data/TextureLoader.h"
#include "player/nodes/SceneHooks.h"

namespace Corvanta::Player::Scene2DNodes {
namespace {

using Json = nlohmann::json;
// The outermost object reports depth 0 to the parse callback, so a container inside 128 others
// still passes and one level more is refused.
constexpr int kJsonDepthLimit = 128;
constexpr float kPi = 3.1415927f;
// Keys under which data stands in the shared factory while one armature or one skin is being
// built. Both are removed right afterwards, so every node can reuse them.
constexpr char kTempName[] = "_tmpID";
constexpr char kTempSkinName[] = "_tmpSkinID";

// Remembers whose texts filled the two JSON caches. The pointer is weak, so the caches do not keep
// a provider alive.
std::weak_ptr<ResourceProvider>& CacheProvider() {
  static std::weak_ptr<ResourceProvider> provider;
  return provider;
}

// One setting for all nodes: false makes Update read the mouse, true the list of touches.
bool& TouchMode() {
  static bool touch = false;
  return touch;
}

// Last occurrence of `what` at index 1 or later.
std::size_t LastFrom1(const std::string& s, const std::string& what) {
  // A match at index 0 counts as none: "/" is found in "x/a" but not in "/a".
  const std::size_t at = s.rfind(what);
  return at == std::string::npos || at < 1 ? std::string::npos : at;
}

// Wraps an angle into -pi..pi. fmod keeps the sign of its input, hence the two cases: 4 gives
// 7.142 mod 6.283 = 0.858 and then -2.283, while -4 gives -0.858 and then 2.283.
float NormalizeAngle(float a) {
  const float m = std::fmod(a + kPi, 2 * kPi);
  return m >= 0 ? m - kPi : m + kPi;
}

// Does not look in the cache itself: both callers have already tried Get. A text that fails to
// parse is not stored, so the next load tries it again.
JsonPtr CachedOrParsed(LruCache<JsonPtr>& cache, const std::string& path, const base::NullableString& text, bool& fresh) {
  fresh = false;
  if (!text) return nullptr;
  JsonPtr json = DragonbonesLoader::ParseJson(*text);
  if (json && AssetCache::IsCachingEnabled()) cache.Add(path, json);
  fresh = json != nullptr;
  return json;
}

}  // namespace

// --- loader ---------------------------------------------------------------------------------

LruCache<JsonPtr>& DragonbonesLoader::SkeletonCache() {
  static LruCache<JsonPtr> cache(8);
  return cache;
}

LruCache<JsonPtr>& DragonbonesLoader::AtlasCache() {
  static LruCache<JsonPtr> cache(32);
  return cache;
}

// Forgetting the provider as well makes the next Load adopt the current one as the new owner of
// the caches.
void DragonbonesLoader::ResetCaches() {
  SkeletonCache().Clear();
  AtlasCache().Clear();
  CacheProvider().reset();
}

// Gives null for empty, malformed, too deeply nested or non-object text. All but the empty text
// are logged; no exception of the parser leaves this method.
JsonPtr DragonbonesLoader::ParseJson(const std::string& text) {
  if (text.empty()) return nullptr;
  try {
    int depth = 0;
    bool tooDeep = false;
    Json json = Json::parse(text, [&](int d, Json::parse_event_t event, Json&) {
      if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
        depth = d;
        if (d > kJsonDepthLimit) tooDeep = true;
      }
      // From the first container past the limit on, false makes the parser discard what it reads,
      // so deep data is not built up. The flag is turned into an error once the parser returns.
      return !tooDeep;
    });
    (void)depth;
    if (tooDeep) throw std::runtime_error("nesting deeper than " + std::to_string(kJsonDepthLimit));
    // The loader looks up keys such as "imagePath" directly, which needs an object at the root.
    if (!json.is_object()) throw std::runtime_error("the text is not a JSON object");
    return std::make_shared<const Json>(std::move(json));
  } catch (const std::exception& e) {
    base::LogError(std::string("JSON parse exception ") + e.what());
  }
  return nullptr;
}

// Puts the image beside its atlas, relative to the last "Resources" folder.
// "Assets/Resources/hero/cat_tex.json" with "cat_tex.png" is cut to "hero/cat_tex.json", its
// folder "hero/" is put before the image name, and the result is "hero/cat_tex.png". An image
// named "cat.jpg" would also end in ".png".
std::string DragonbonesLoader::DerivedTexturePath(const std::string& atlasPath, const std::string& imageName) {
  std::string path = atlasPath;
  // "Resources" has nine letters, and the tenth character skipped is the separator after it. A
  // path that ends right there leaves an empty string.
  if (const std::size_t r = LastFrom1(path, "Resources"); r != std::string::npos)
    path = r + 10 <= path.size() ? path.substr(r + 10) : std::string();
  std::string result = imageName;
  if (const std::size_t slash = LastFrom1(path, "/"); slash != std::string::npos) result = path.substr(0, slash + 1) + result;
  if (const std::size_t dot = LastFrom1(result, "."); dot != std::string::npos) result = result.substr(0, dot);
  return result + ".png";
}

// The first key is the skeleton and the others are atlases. A failure is reported by calling
// onComplete with `value` still null, so the caller has to test `value`.
void DragonbonesLoader::Load(const std::vector<std::string>& keys, std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  value.reset();
  // The callback is moved out and the member cleared before the call, so a callback that starts
  // another Load on this loader does not have its new callback wiped. AtlasDone keeps the same
  // order.
  auto finish = [this] {
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
  };
  const std::string skeletonPath = keys.empty() ? std::string() : keys[0];
  if (skeletonPath.empty()) return finish();
  std::vector<std::string> atlases(keys.begin() + 1, keys.end());
  // An empty first atlas path means the same as no paths at all, and any paths after it are then
  // dropped. The atlas is found by name, "hero_ske.json" giving "hero_tex.json", and the image
  // path is worked out from the atlas path too.
  const bool derived = atlases.empty() || atlases.front().empty();
  if (derived) {
    const std::size_t at = skeletonPath.rfind("_ske.json");
    if (at == std::string::npos) return finish();
    atlases = {skeletonPath.substr(0, at) + "_tex.json"};
  }
  // The caches belong to the provider that filled them.
  const auto provider = ResourceProvider::CurrentProvider();
  // With no current provider and a dead old one, both sides of the comparison are null and look
  // equal. The expired() test catches that case, so entries of a vanished provider are not reused.
  if (CacheProvider().lock() != provider || CacheProvider().expired()) {
    CacheProvider() = provider;
    SkeletonCache().Clear();
    AtlasCache().Clear();
  }
  // The callbacks may run after this loader is gone. Each one tests the token before it touches a
  // member.
  std::weak_ptr<char> alive = AliveToken();
  auto withSkeleton = [this, alive, atlases, derived, finish](JsonPtr skeleton) {
    if (alive.expired()) return;
    if (!skeleton) return finish();
    // The asset is assembled apart from `value`, which stays null until every atlas has been dealt
    // with.
    building_ = std::make_shared<DragonBonesAsset>();
    building_->armature = std::move(skeleton);
    // The full count is set before the loop: a cached atlas may finish at once, and counting up
    // inside the loop could then publish the asset too early.
    pending_ = static_cast<int>(atlases.size());
    if (pending_ == 0) {
      value = std::move(building_);
      return finish();
    }
    for (const std::string& atlasPath : atlases) {
      if (JsonPtr cached = AtlasCache().Get(atlasPath)) {
        LoadAtlas(atlasPath, cached, derived);
        continue;
      }
      ResourceProvider::LoadText(atlasPath, [this, alive, atlasPath, derived](base::NullableString text) {
        if (alive.expired()) return;
        bool fresh;
        JsonPtr atlas = CachedOrParsed(AtlasCache(), atlasPath, text, fresh);
        // An atlas that cannot be read or names no image is left out but still counted; otherwise
        // the load would never complete.
        if (!atlas || !atlas->contains("imagePath")) return AtlasDone();
        LoadAtlas(atlasPath, atlas, derived);
      });
    }
  };
  if (JsonPtr cached = SkeletonCache().Get(skeletonPath)) return withSkeleton(cached);
  ResourceProvider::LoadText(skeletonPath, [alive, skeletonPath, withSkeleton](base::NullableString text) {
    if (alive.expired()) return;
    bool fresh;
    withSkeleton(CachedOrParsed(SkeletonCache(), skeletonPath, text, fresh));
  });
}

void DragonbonesLoader::LoadAtlas(const std::string& atlasPath, const JsonPtr& atlas, bool derived) {
  std::string image;
  if (const auto it = atlas->find("imagePath"); it != atlas->end() && it->is_string()) image = it->get<std::string>();
  // With explicit atlas paths the image path is taken from the JSON as it stands.
  const std::string texturePath = derived ? DerivedTexturePath(atlasPath, image) : image;
  std::weak_ptr<char> alive = AliveToken();
  TextureLoader::Load(texturePath, [this, alive, atlas](std::shared_ptr<platform::Texture> texture) {
    if (alive.expired()) return;
    // A texture that fails to load is replaced by a new 2 by 2 one, so the atlas keeps its place
    // and the armature can still be built.
    if (!texture) texture = std::make_shared<platform::Texture>(2, 2);
    // Atlases are stored in the order their textures arrive, which need not be the order of the
    // keys. Nothing may rely on an atlas's position in the key list.
    if (building_) building_->atlases.emplace_back(atlas, std::move(texture));
    AtlasDone();
  });
}

// Must be called once per atlas, whether it loaded or not. With two atlases pending_ goes from 2
// to 1 to 0, and only the second call publishes the asset and reports completion.
void DragonbonesLoader::AtlasDone() {
  if (--pending_ > 0) return;
  value = std::move(building_);
  auto done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

// Only the textures are destroyed here. The JSON documents may also be held by the caches, so this
// just drops a reference to them.
void DragonbonesLoader::Unload() {
  if (value)
    for (const auto& [json, texture] : value->atlases) TextureLoader::Destroy(texture);
  value.reset();
}

// --- runtime node ---------------------------------------------------------------------------

DragonbonesNodeInstance::DragonbonesNodeInstance(const base::NullableString& id,
                                                 std::shared_ptr<DragonBones::Armature> armature,
                                                 platform::Handle<platform::GameObject> object,
                                                 std::vector<std::shared_ptr<platform::Material>> materials,
                                                 base::NullableString layer)
    : Node(id), armature_(std::move(armature)), object_(object), materials_(std::move(materials)), layer_(std::move(layer)) {
  DragonbonesNode::Clock().Add(armature_);
  // Builds the child meshes from the armature's first pose, so the node has something to draw
  // before its first Update.
  Refresh();
}

DragonbonesNodeInstance::~DragonbonesNodeInstance() {
  // A node freed without Destroy still gives back what it took.
  if (object_) platform::Destroy(object_.Get());
  for (auto& m : materials_) m.reset();
}

void DragonbonesNodeInstance::SetDepth(float z) {
  if (!object_) return;
  object_->transform().localPosition.z = z;
}

void DragonbonesNodeInstance::SetVisible(bool on) {
  if (object_) object_->SetActive(on);
}

// The slots are drawn by child objects, so the layer must reach them too. Children made later copy
// it from the parent in Refresh.
void DragonbonesNodeInstance::SetLayer(int renderLayer) {
  if (object_) object_->SetLayerRecursively(renderLayer);
}

void DragonbonesNodeInstance::SetLayerColor(const std::string& layer, const platform::Color& colour, float saturation) {
  if (!layer_ || *layer_ != layer) return;
  // The keyword is switched on the first time a saturation other than 1 is asked for, and is not
  // switched off again. A later return to 1 works through the _Saturation value alone.
  if (std::fabs(saturation - 1) > 0.001f && !saturation_) {
    for (auto& m : materials_) m->EnableKeyword("SATURATION");
    saturation_ = true;
  }
  for (auto& m : materials_) {
    // Only red, green and blue come from the layer; the material keeps its own alpha.
    m->SetColor({colour.r, colour.g, colour.b, m->color().a});
    m->SetFloat("_Saturation", saturation);
  }
}

void DragonbonesNodeInstance::AdvanceAndRefresh(float seconds) {
  armature_->AdvanceTime(seconds);
  Refresh();
}

// Has three modes. An empty name stops the animation, a negative t plays it freely with Update
// moving it on, and t from 0 up poses it at that share of its length, where it stays until the
// next call.
void DragonbonesNodeInstance::Animate(const base::NullableString& name, float t) {
  if (!name || name->empty()) {
    armature_->Stop();
    state_ = nullptr;
    AdvanceAndRefresh(0);
    return;
  }
  // An unknown name leaves the current animation as it is.
  if (!armature_->HasAnimation(*name)) return;
  if (t < 0) {
    state_ = armature_->Play(*name, -1);
    Refresh();
    return;
  }
  // A state already being posed under this name is kept, so successive calls move along one
  // playback. Another name, or a freely running state, needs a new one.
  if (!state_ || state_->name() != *name || state_->playTimes() < 1) state_ = armature_->Play(*name, 1);
  if (!state_) return;
  const float target = state_->totalTime() * t;
  // With a total of 2 seconds and t = 0.25 the target is 0.5. From 0.2 the armature advances by
  // 0.3; from 1.2 the time is first set back to 0.5 and the pose then evaluated with a step of 0.
  if (state_->currentTime() > target) {
    state_->SetCurrentTime(target);
    AdvanceAndRefresh(0);
  } else {
    AdvanceAndRefresh(target - state_->currentTime());
  }
}

bool DragonbonesNodeInstance::GetBounds(platform::Bounds& bounds) {
  bounds = {};
  if (!object_ || !object_->activeInHierarchy()) return false;
  bool any = false;
  for (std::size_t i = 0; i < object_->childCount(); ++i) {
    auto* renderer = object_->GetChild(i)->GetComponent<platform::MeshRenderer>();
    if (!renderer || !renderer->enabled() || !object_->GetChild(i)->activeSelf()) continue;
    // The first visible slot sets the box. Enlarging the default box instead would always take in
    // the origin.
    if (!any) bounds = renderer->bounds(); else bounds.Encapsulate(renderer->bounds());
    any = true;
  }
  return any;
}

// Works in two stages: a cheap test against the bounds, then an exact one against the triangles
// and texels of the current pose.
bool DragonbonesNodeInstance::HitTest(const platform::Vector2& point) {
  platform::Bounds bounds;
  if (!GetBounds(bounds)) return false;
  // The z of the box's own centre is used, so depth plays no part in the test.
  if (!bounds.Contains({point.x, point.y, bounds.center.z})) return false;
  // Queued display changes are applied first, so the draw list below holds the displays that were
  // asked for.
  Update(0);
  // The tapped texel of the topmost slot mesh under the point: a hit when it is not fully
  // transparent (the same answer as rendering the point alone and reading its alpha).
  const platform::Vector3 local = object_->transform().InverseTransformPoint({point.x, point.y, 0});
  const auto& list = armature_->BuildDrawList();
  // The list is in draw order, so walking it backwards meets the topmost slot first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const DragonBones::DrawItem& item = *it;
    if (item.atlas < 0 || static_cast<std::size_t>(item.atlas) >= materials_.size()) continue;
    const auto texture = materials_[static_cast<std::size_t>(item.atlas)]->mainTexture();
    for (std::size_t t = 0; t + 2 < item.indices.size(); t += 3) {
      const std::size_t a = item.indices[t], b = item.indices[t + 1], c = item.indices[t + 2];
      const float ax = item.positions[2 * a], ay = item.positions[2 * a + 1];
      const float bx = item.positions[2 * b], by = item.positions[2 * b + 1];
      const float cx = item.positions[2 * c], cy = item.positions[2 * c + 1];
      const float det = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
      // A triangle without area covers nothing, and its zero would be the divisor below.
      if (det == 0) continue;
      // Weights of the three corners at the point. For corners (0,0), (4,0), (0,4) and the point
      // (1,1), det is 16 and the weights are 0.5, 0.25 and 0.25. They add up to 1, so the point is
      // outside exactly when one is negative; points on an edge count as inside. Dividing by the
      // signed det makes this hold for either winding.
      const float w0 = ((by - cy) * (local.x - cx) + (cx - bx) * (local.y - cy)) / det;
      const float w1 = ((cy - ay) * (local.x - cx) + (ax - cx) * (local.y - cy)) / det;
      const float w2 = 1 - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      if (!texture) return true;
      const float u = w0 * item.uvs[2 * a] + w1 * item.uvs[2 * b] + w2 * item.uvs[2 * c];
      const float v = w0 * item.uvs[2 * a + 1] + w1 * item.uvs[2 * b + 1] + w2 * item.uvs[2 * c + 1];
      // u = 1 on a texture 64 wide gives 64, one past the last column, so it is held at 63.
      const int x = std::clamp(static_cast<int>(u * static_cast<float>(texture->Width())), 0, texture->Width() - 1);
      const int y = std::clamp(static_cast<int>(v * static_cast<float>(texture->Height())), 0, texture->Height() - 1);
      // A transparent texel does not end the search: the remaining triangles and the slots
      // underneath still get their turn.
      if (texture->GetPixel(x, y).a > 0) return true;
    }
  }
  return false;
}

LayerList DragonbonesNodeInstance::GetLayers() {
  if (!layer_) return std::nullopt;
  return std::vector<std::string>{*layer_};
}

// Built on the first call and kept. The separate flag also remembers a null result, so an armature
// without a skin is not searched again.
const std::map<std::string, std::vector<std::string>>* DragonbonesNodeInstance::GetSlotDisplayNames() {
  if (!displayNamesBuilt_) {
    displayNamesBuilt_ = true;
    if (const DragonBones::SkinData* skin = armature_->data().DefaultSkin()) {
      displayNames_.emplace();
      for (auto& slot : armature_->slots()) {
        if (const auto* displays = skin->Displays(slot.name())) {
          auto& names = (*displayNames_)[slot.name()];
          for (const auto& d : *displays) names.push_back(d.name);
        }
      }
    }
  }
  return displayNames_ ? &*displayNames_ : nullptr;
}

// Only queues the change; Update applies the queue in order, so the last request for a slot wins.
// A null display is passed on as index -1.
void DragonbonesNodeInstance::SetSlotDisplay(const std::string& slot, const base::NullableString& display) {
  pendingDisplays_.emplace_back(slot, display);
  pending_ = true;
}

// Takes the default skin of the first armature in the data. Nothing changes when the node has no
// material with a shader to reuse for the new atlases.
void DragonbonesNodeInstance::ReplaceSkin(const std::shared_ptr<DragonBonesAsset>& data) {
  if (materials_.empty() || !materials_.front()->shader() || !data) return;
  // Display changes queued so far are applied before the skin is exchanged.
  Update(0);
  auto& factory = DragonbonesNode::SharedFactory();
  auto materials = DragonbonesNode::CreateAtlasMaterials(factory, kTempSkinName, materials_.front()->shader(), *data);
  std::string error;
  if (data->armature && factory.ParseDragonBonesData(*data->armature, kTempSkinName, error)) {
    const auto parsed = factory.GetDragonBonesData(kTempSkinName);
    if (!parsed->armatures.empty()) {
      if (const DragonBones::SkinData* skin = parsed->armatures.front().DefaultSkin()) {
        // The new atlases come after the armature's own; their materials join the node's list
        // in the same order, so that layer colours reach the new skin and Destroy frees them.
        armature_->ReplaceSkin(*skin, parsed, factory.GetTextureAtlases(kTempSkinName));
        for (auto& m : materials) materials_.push_back(m);
        // Holds on to the asset whose textures the added materials use.
        skins_.push_back(data);
        AdvanceAndRefresh(0);
      }
    }
  } else if (!error.empty()) {
    base::LogWarning("DragonBones: the skin data cannot be used: " + error);
  }
  // Reached whether or not the skin could be used, so the next replacement finds nothing left
  // under the temporary name.
  factory.RemoveTextureAtlasData(kTempSkinName);
  factory.RemoveDragonBonesData(kTempSkinName);
}

// Bone positions and draw list vertices are in the object's own space, so the pointer has to be
// brought there before it is compared with them.
platform::Vector2 DragonbonesNodeInstance::PointerInArmature(const platform::Vector2& screen) {
  const platform::Vector2 world = SceneHooks::ScreenToWorld(screen);
  const platform::Vector3 local = object_ ? object_->transform().InverseTransformPoint({world.x, world.y, 0})
                                          : platform::Vector3{world.x, world.y, 0};
  return {local.x, local.y};
}

// Gives the pointer to the first free bone whose zone it hits, and to no second one. A bone
// already held by another pointer is passed over.
void DragonbonesNodeInstance::TouchStart(int pointerId, const platform::Vector2& screen) {
  const platform::Vector2 p = PointerInArmature(screen);
  for (auto& b : bones_) {
    if (b.pointerId >= 0) continue;
    // The parent goes first because the bone's global position builds on it.
    if (b.bone->parent()) b.bone->parent()->UpdateGlobalTransform();
    b.bone->UpdateGlobalTransform();
    const float gx = b.bone->globalX(), gy = b.bone->globalY();
    bool grabbed = false;
    if (const auto& area = b.interaction.interactArea) {
      // The area's x and y move its centre away from the bone, and w and h are full sizes. A bone
      // at (10, 20) with area x 0, y 5, w 4, h 6 is grabbed from 8 to 12 across and from 22 to 28
      // up.
      const float left = gx + area->x - area->w / 2, bottom = gy + area->y - area->h / 2;
      grabbed = p.x >= left && p.x <= left + area->w && p.y >= bottom && p.y <= bottom + area->h;
    }
    // The circle is tried when there is no area or the area was missed. A radius of 0.01 or less
    // switches it off.
    if (!grabbed && b.interaction.interactRadius > 0.01f) {
      const float dx = p.x - gx, dy = p.y - gy;
      grabbed = dx * dx + dy * dy < b.interaction.interactRadius * b.interaction.interactRadius;
    }
    if (grabbed) {
      b.pointerId = pointerId;
      b.last = p;
      return;
    }
  }
}

void DragonbonesNodeInstance::TouchMove(InteractiveBone& b, const platform::Vector2& screen) {
  if (b.pointerId < 0) return;
  const platform::Vector2 p = PointerInArmature(screen);
  DragonBones::Bone* parent = b.bone->parent();
  if (!parent) return;
  parent->UpdateGlobalTransform();
  const DragonbonesInteraction& in = b.interaction;
  // The offset is turned into the parent's axes, changed and limited there, and turned back, so
  // the limits follow the parent as it rotates.
  if (in.limitX > 0.01f || in.limitY > 0.01f) {
    const float rot = parent->globalRotation();
    const float s = std::sin(rot), c = std::cos(rot);
    const float ox = b.bone->offset.x, oy = b.bone->offset.y;
    const float u = ox * c + oy * s, v = oy * c - ox * s;
    // The pull weakens towards the limit. With limitX 20, u at 10, a weight of 1 and the pointer 8
    // further right, the factor is 0.5 and u grows by 8 * 0.5 * 0.3 = 1.2. A limit of 0 gives
    // factor 0 and holds that axis at 0.
    const float fu = in.limitX > 0 ? 1 - std::fabs(u / in.limitX) : 0;
    const float fv = in.limitY > 0 ? 1 - std::fabs(v / in.limitY) : 0;
    const float k = in.weight * 0.3f;
    const float u2 = std::clamp(u + fu * (p.x - b.last.x) * k, -in.limitX, in.limitX);
    const float v2 = std::clamp(v - fv * (p.y - b.last.y) * k, -in.limitY, in.limitY);
    b.bone->offset.x = c * u2 - s * v2;
    b.bone->offset.y = c * v2 + s * u2;
  }
  if (in.limitR > 0.01f) {
    // The block above may just have moved the bone, and the angles below are measured around its
    // present position.
    b.bone->UpdateGlobalTransform();
    const float gx = b.bone->globalX(), gy = b.bone->globalY();
    const float a0 = std::atan2(b.last.x - gx, -(b.last.y - gy));
    const float a1 = std::atan2(p.x - gx, -(p.y - gy));
    // limitR is given in degrees while offsets are in radians: 30 becomes about 0.524.
    const float limit = in.limitR * kPi / 180.0f;
    const float r = std::clamp(NormalizeAngle(b.bone->offset.skewY - (a1 - a0) * in.weight), -limit, limit);
    // Equal skews make a pure rotation; different values would shear the bone.
    b.bone->offset.skewX = b.bone->offset.skewY = r;
  }
  b.last = p;
}

// TouchStart tests the bones in the order they are added here. An interaction without a bone name,
// or with an unknown one, is ignored.
void DragonbonesNodeInstance::AddInteraction(const DragonbonesInteraction& interaction) {
  if (!interaction.bone) return;
  DragonBones::Bone* bone = armature_->FindBone(*interaction.bone);
  if (!bone) return;
  if (!bone->parent()) {
    base::LogWarning("DragonBones: bone \"" + *interaction.bone + "\" has no parent to drag it in; not draggable");
    return;
  }
  bone->SetOffsetModeAdditive(true);
  InteractiveBone b;
  b.bone = bone;
  b.interaction = interaction;
  bones_.push_back(std::move(b));
}

// The order matters: queued displays, then animation time, then dragging and wobble on top of that
// pose, and last the copy into the meshes.
void DragonbonesNodeInstance::Update(float dt) {
  if (pending_) {
    bool changed = false;
    const auto* names = GetSlotDisplayNames();
    for (const auto& [slotName, display] : pendingDisplays_) {
      DragonBones::Slot* slot = armature_->FindSlot(slotName);
      if (!slot || !names) continue;
      const auto entry = names->find(slotName);
      if (entry == names->end()) continue;  // no display list for it: left alone
      // Stays -1 for a null display and also for a name that is not in the slot's list.
      int index = -1;
      if (display) {
        const auto found = std::find(entry->second.begin(), entry->second.end(), *display);
        if (found != entry->second.end()) index = static_cast<int>(found - entry->second.begin());
      }
      slot->SetDisplayIndex(index);
      changed = true;
    }
    pendingDisplays_.clear();
    if (changed) {
      // The pose is refreshed so that every slot shows its display at once.
      if (!state_) {
        armature_->AdvanceTime(1.0f);
      } else {
        // The pose is evaluated at another time, the start or, when already near the start, half
        // the length further on, and then the old time is put back so that playback does not jump.
        const float remembered = state_->currentTime();
        if (remembered > 0.01f) {
          state_->SetCurrentTime(0);
          armature_->AdvanceTime(0);
        } else {
          armature_->AdvanceTime(state_->totalTime() / 2);
        }
        state_->SetCurrentTime(remembered);
        // A state posed by Animate is not advanced further down, so it is evaluated here at the
        // restored time. A freely running one gets its step there.
        if (state_->playTimes() >= 1) armature_->AdvanceTime(0);
      }
    }
    pending_ = false;
  }
  bool moved = false;
  // Only freely running states, started with -1 plays, follow the clock. The others wait for
  // Animate.
  if (state_ && state_->playTimes() <= 0) {
    armature_->AdvanceTime(dt);
    moved = true;
  }
  if (!bones_.empty()) {
    const platform::Input& input = platform::App::Current().input();
    if (!DragonbonesNode::TouchInput()) {
      const platform::Vector2 mouse = input.PointerPosition();
      // Only the press has to be inside the window: a drag already begun goes on outside it.
      const bool inside = mouse.x >= 0 && mouse.y >= 0 && mouse.x <= static_cast<float>(platform::Screen::width()) &&
                          mouse.y <= static_cast<float>(platform::Screen::height());
      if (input.PointerWentDown() && inside) TouchStart(0, mouse);
      if (input.PointerWentUp())
        for (auto& b : bones_) b.pointerId = -1;
      for (auto& b : bones_) TouchMove(b, mouse);
    } else {
      for (const platform::TouchState& touch : input.Touches()) {
        if (touch.phase == platform::TouchPhase::Stationary) continue;
        // A bone just grabbed also goes through TouchMove below, but its last point equals the
        // present one, so it does not jump.
        if (touch.phase == platform::TouchPhase::Began) TouchStart(touch.fingerId, touch.position);
        for (auto& b : bones_) {
          if (b.pointerId != touch.fingerId) continue;
          if (touch.phase == platform::TouchPhase::Ended || touch.phase == platform::TouchPhase::Canceled)
            b.pointerId = -1;
          else
            TouchMove(b, touch.position);
          break;
        }
      }
    }
    // The spring runs in fixed steps, so it swings alike at different frame rates. A dt of 0.04
    // makes two steps and leaves about 0.0067 for the next update.
    constexpr float kStep = 1.0f / 60.0f;
    for (auto& b : bones_) {
      if (b.pointerId >= 0) continue;
      // A non-finite dt counts as 0 and a long pause as one second, which keeps the number of
      // catch-up steps small.
      b.stepTime += std::min(std::isfinite(dt) ? dt : 0.0f, 1.0f);
      while (b.stepTime > kStep) {
        const DragonbonesInteraction& in = b.interaction;
        DragonBones::Transform2D& o = b.bone->offset;
        // Each step damps the speed and pulls it back towards offset 0. With factor 0.9 and speed
        // 0.1, an offset of 10 at rest goes to 9 (speed -1) and then to 7.2 (speed -1.8).
        b.vx = b.vx * in.wobbleFactor - o.x * in.wobbleSpeed;
        o.x += b.vx;
        b.vy = b.vy * in.wobbleFactor - o.y * in.wobbleSpeed;
        o.y += b.vy;
        b.vr = b.vr * in.wobbleFactor - o.skewY * in.wobbleSpeed;
        o.skewY += b.vr;
        o.skewX = o.skewY;
        b.stepTime -= kStep;
      }
    }
    // The offsets changed above reach the pose only when it is evaluated again, here without
    // moving time on.
    armature_->AdvanceTime(0);
    moved = true;
  }
  (void)moved;
  Refresh();
}

// The children form a pool that grows to the longest draw list so far. Surplus ones are switched
// off and not destroyed, so slots coming and going cost no new objects.
void DragonbonesNodeInstance::Refresh() {
  if (!object_) return;
  const auto& list = armature_->BuildDrawList();
  // One child object with a mesh renderer per drawn slot, in draw order.
  while (slotObjects_.size() < list.size()) {
    auto child = platform::GameObject::Create("slot", object_.Get());
    child->SetLayer(object_->layer());
    auto renderer = child->AddComponent<platform::MeshRenderer>();
    auto mesh = std::make_shared<platform::Mesh>();
    renderer->SetMesh(mesh);
    slotObjects_.push_back(child);
    meshes_.push_back(mesh);
  }
  for (std::size_t i = 0; i < slotObjects_.size(); ++i) {
    platform::GameObject* child = slotObjects_[i];
    if (!child) continue;
    if (i >= list.size()) {
      child->SetActive(false);
      continue;
    }
    const DragonBones::DrawItem& item = list[i];
    child->SetActive(true);
    platform::Mesh& mesh = *meshes_[i];
    const std::size_t n = item.positions.size() / 2;
    mesh.vertices.resize(n);
    mesh.uv.resize(n);
    // Offsets are in units of 0 to 255 and multipliers around 1: a multiplier of 0.5 with an
    // offset of 51 gives 0.5 + 0.2 = 0.7.
    mesh.colors.assign(n, platform::Color{item.color.redMultiplier + item.color.redOffset / 255.0f,
                                          item.color.greenMultiplier + item.color.greenOffset / 255.0f,
                                          item.color.blueMultiplier + item.color.blueOffset / 255.0f,
                                          item.color.alphaMultiplier + item.color.alphaOffset / 255.0f});
    for (std::size_t v = 0; v < n; ++v) {
      mesh.vertices[v] = {item.positions[2 * v], item.positions[2 * v + 1], 0};
      mesh.uv[v] = {item.uvs[2 * v], item.uvs[2 * v + 1]};
    }
    mesh.SetIndices(item.indices, platform::MeshTopology::Triangles);
    mesh.RecalculateBounds();
    auto* renderer = child->GetComponent<platform::MeshRenderer>();
    // A negative atlas index becomes a huge number in the cast and fails this test too; the
    // renderer then keeps the material it had.
    if (renderer && static_cast<std::size_t>(item.atlas) < materials_.size())
      renderer->SetMaterial(materials_[static_cast<std::size_t>(item.atlas)]);
  }
}

void DragonbonesNodeInstance::Destroy() {
  if (object_) object_->SetActive(false);
  armature_->Dispose();
  DragonbonesNode::Clock().AdvanceTime(0);
  if (object_) platform::Destroy(object_.Get());
  // With the handle cleared, Refresh and GetBounds return early and the destructor does not
  // destroy the object a second time.
  object_ = nullptr;
  slotObjects_.clear();
  meshes_.clear();
  materials_.clear();
}

// --- node type ------------------------------------------------------------------------------

DragonBones::WorldClock& DragonbonesNode::Clock() {
  static DragonBones::WorldClock clock;
  return clock;
}

DragonBones::Factory& DragonbonesNode::SharedFactory() {
  // Shared by all nodes. Each user registers its data under a temporary name and removes it before
  // returning.
  static DragonBones::Factory factory;
  return factory;
}

void DragonbonesNode::SetTouchInput(bool touch) { TouchMode() = touch; }
bool DragonbonesNode::TouchInput() { return TouchMode(); }

void DragonbonesNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  const auto* d = dynamic_cast<const DragonbonesNodeDescription*>(description.get());
  if (!d || !d->path) return;
  registry.SetKeepCount<DragonbonesLoader>(3);
  // Create builds its keys in the same way, and they must match for it to find what was requested
  // here. A null atlas path becomes an empty string, which in first place makes Load derive the
  // atlas.
  std::vector<std::string> keys{*d->path};
  if (d->atlasPaths)
    for (const auto& a : *d->atlasPaths) keys.push_back(a.value_or(""));
  registry.Request<DragonbonesLoader>(keys);
}

// Registers each atlas in the factory and makes its material in the same pass, so both lists keep
// the same order. An atlas that cannot be parsed is left out of both, and the indices still agree.
std::vector<std::shared_ptr<platform::Material>> DragonbonesNode::CreateAtlasMaterials(
    DragonBones::Factory& factory, const std::string& name, const std::shared_ptr<const platform::Shader>& shader,
    const DragonBonesAsset& asset) {
  std::vector<std::shared_ptr<platform::Material>> materials;
  const auto useShader = shader ? shader : platform::Shader::Find(platform::kUnlitTextureShader);
  for (const auto& [json, texture] : asset.atlases) {
    std::string error;
    auto atlas = DragonBones::ParseTextureAtlasData(*json, error);
    if (!atlas) {
      base::LogWarning("DragonBones: an atlas cannot be used: " + error);
      continue;
    }
    if (atlas->width < 2) atlas->width = static_cast<float>(texture->Width());
    if (atlas->height < 2) atlas->height = static_cast<float>(texture->Height());
    auto material = std::make_shared<platform::Material>(useShader);
    material->name = texture->name + "_UI_Mat";
    material->SetMainTexture(texture);
    factory.AddTextureAtlasData(std::move(atlas), name);
    materials.push_back(std::move(material));
  }
  return materials;
}

// Returns null when the asset is not there or no armature can be built. The scene object is
// created only after the armature exists, so such a failure leaves no empty object behind.
std::unique_ptr<Node> DragonbonesNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                              TransformNodeInstance* parent) {
  const auto* d = dynamic_cast<const DragonbonesNodeDescription*>(description.get());
  if (!d || !parent || !assets || !d->path) return nullptr;
  platform::Transform* layerObject = parent->GetOrAdd(d->layer);
  if (!layerObject) return nullptr;
  std::vector<std::string> keys{*d->path};
  if (d->atlasPaths)
    for (const auto& a : *d->atlasPaths) keys.push_back(a.value_or(""));
  const auto data = assets->Get<DragonBonesAsset>(keys);
  if (!data || !data->armature) return nullptr;

  DragonBones::Factory& factory = SharedFactory();
  // The atlases have to be registered under the temporary name before the armature is built under
  // it.
  auto materials = CreateAtlasMaterials(factory, kTempName, _shader, *data);
  std::string error;
  std::shared_ptr<DragonBones::Armature> armature;
  if (factory.ParseDragonBonesData(*data->armature, kTempName, error)) {
    const auto parsed = factory.GetDragonBonesData(kTempName);
    // A given name is used as it is, and an empty one builds nothing. Only when none is given does
    // the first armature stand in.
    std::string name = d->armature ? *d->armature : std::string();
    if (!d->armature && !parsed->armatures.empty()) name = parsed->armatures.front().name;
    if (!name.empty()) {
      try {
        armature = factory.BuildArmature(name, kTempName);
      } catch (const std::exception& e) {
        base::LogError(std::string("DragonBones: building the armature failed: ") + e.what());
      }
    }
  } else {
    base::LogWarning("DragonBones: " + *d->path + ": " + error);
  }
  // Done after success and failure alike, so the next node does not meet this one's data under the
  // same name.
  factory.RemoveTextureAtlasData(kTempName);
  factory.RemoveDragonBonesData(kTempName);
  if (!armature) return nullptr;

  auto object = platform::GameObject::Create(d->id.value_or(""), &layerObject->gameObject());
  auto node = std::make_unique<DragonbonesNodeInstance>(d->id, armature, object, std::move(materials), d->layer);
  if (d->interaction) {
    std::vector<DragonbonesInteraction> list;
    for (const auto& i : *d->interaction)
      if (i) list.push_back(*i);
    // The last declared interaction is tested first.
    std::reverse(list.begin(), list.end());
    for (const auto& i : list) node->AddInteraction(i);
  }
  // The constructor has already created slot children, so the layer is set on the whole tree
  // afterwards.
  node->SetLayer(layerObject->gameObject().layer());
  if (d->animation && !d->animation->empty()) node->Animate(d->animation, -1);
  return node;
}

}  // namespace Corvanta::Player::Scene2DNodes
