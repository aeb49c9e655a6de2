/*
 * Animates 2D skeletons and turns them into textured triangles. AdvanceTime writes the bone poses
 * from the timelines, multiplies them down the hierarchy into matrices and then applies the
 * constraints; BuildDrawList reads those matrices, so pose changes show only after they are
 * recomputed. Bones sit in one vector, parents before children, and bones and slots point into
 * shared data that the armature keeps alive. Factory builds armatures from data and atlases stored
 * by name, and WorldClock advances them through weak references.
 */
#include "player/nodes/dragonbones/Armature.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Corvanta::Player::DragonBones {
namespace {

constexpr float kPi = 3.14159265f;

// Adds or takes whole turns until the angle is within half a turn of zero: 3.5 becomes about
// -2.78. Expects a finite angle.
float WrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// The key in force at `frame` and the progress through it towards the next key.
template <class V>
const Key<V>* KeyAt(const std::vector<Key<V>>& keys, float frame, float& progress) {
  progress = 0;
  if (keys.empty()) return nullptr;
  // Keys must be sorted by position. Before the first key, that key applies with progress 0; on
  // the last one progress stays 0. With keys at 0 and 10, a duration of 10 and frame 4, the tween
  // receives 0.4.
  std::size_t i = 0;
  while (i + 1 < keys.size() && frame >= static_cast<float>(keys[i + 1].position)) ++i;
  const Key<V>& k = keys[i];
  if (i + 1 < keys.size() && k.duration > 0)
    progress = k.tween.Apply(std::clamp((frame - static_cast<float>(k.position)) / static_cast<float>(k.duration), 0.0f, 1.0f));
  return &k;
}

// k must point into keys, since its index is a pointer difference. The last key is its own
// successor, so blending from it leaves its value unchanged.
template <class V>
const Key<V>* NextKey(const std::vector<Key<V>>& keys, const Key<V>* k) {
  const std::size_t i = static_cast<std::size_t>(k - keys.data());
  return i + 1 < keys.size() ? &keys[i + 1] : k;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

ColorTransform Lerp(const ColorTransform& a, const ColorTransform& b, float t) {
  return {Lerp(a.alphaMultiplier, b.alphaMultiplier, t), Lerp(a.redMultiplier, b.redMultiplier, t),
          Lerp(a.greenMultiplier, b.greenMultiplier, t), Lerp(a.blueMultiplier, b.blueMultiplier, t),
          Lerp(a.alphaOffset, b.alphaOffset, t),         Lerp(a.redOffset, b.redOffset, t),
          Lerp(a.greenOffset, b.greenOffset, t),         Lerp(a.blueOffset, b.blueOffset, t)};
}

}  // namespace

// --- bones ------------------------------------------------------------------------------------

float Bone::globalRotation() const { return std::atan2(global_.b, global_.a); }

// Builds the bone's armature-space matrix from its pose, the constraint rotation and, when
// additive_ is set, the offset. The parent's global_ is read as it stands, so the parent must be
// computed first.
void Bone::Compute() {
  Transform2D local = pose_;
  local.skewX += ikRotation_;
  local.skewY += ikRotation_;
  if (additive_) {
    // The rotation and scale offsets act in the bone's own frame; the translation offset is an
    // armature-space move of its origin (applied below), so a drag moves it where the pointer
    // went, whatever the parents' rotations.
    local.skewX += offset.skewX;
    local.skewY += offset.skewY;
    local.scaleX *= offset.scaleX;
    local.scaleY *= offset.scaleY;
  }
  const Matrix2D l = local.ToMatrix();
  if (!parent_) {
    global_ = l;
    if (additive_) {
      global_.tx += offset.x;
      global_.ty += offset.y;
    }
    return;
  }
  const Matrix2D& p = parent_->global_;
  const BoneData& d = *data_;
  if (d.inheritRotation && d.inheritScale) {
    global_ = p * l;
  } else {
    // A parent frame without its rotation or its scale, as the flags ask.
    Transform2D frame;
    const float sx = std::sqrt(p.a * p.a + p.b * p.b), sy = std::sqrt(p.c * p.c + p.d * p.d);
    const float rot = std::atan2(p.b, p.a);
    frame.skewX = frame.skewY = d.inheritRotation ? rot : 0;
    frame.scaleX = d.inheritScale ? sx : 1;
    frame.scaleY = d.inheritScale ? sy : 1;
    Matrix2D m = frame.ToMatrix();
    m.tx = p.tx;
    m.ty = p.ty;
    global_ = m * l;
    // The origin still goes through the parent's full matrix; only the bone's axes lose the
    // rotation or scale. Under a parent at the origin turned by 90 degrees, a bone at local (10,
    // 0) without inheritRotation sits at (0, 10) but is not turned.
    p.Apply(local.x, local.y, global_.tx, global_.ty);
  }
  if (!d.inheritTranslation) {
    global_.tx = p.tx + local.x;
    global_.ty = p.ty + local.y;
  }
  if (additive_) {
    global_.tx += offset.x;
    global_.ty += offset.y;
  }
}

// Recomputes just the chain from the root down to this bone; its children and the other bones keep
// their old matrices.
void Bone::UpdateGlobalTransform() {
  if (parent_) parent_->UpdateGlobalTransform();
  Compute();
}

// --- slots ----------------------------------------------------------------------------------

const std::vector<DisplayData>& Slot::displays() const {
  static const std::vector<DisplayData> kNone;
  return displays_ ? *displays_ : kNone;
}

// --- animation state ------------------------------------------------------------------------

void AnimationState::SetCurrentTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (playTimes_ > 0) seconds = std::min(seconds, totalTime() * static_cast<float>(playTimes_));
  time_ = seconds;
}

bool AnimationState::isCompleted() const {
  return playTimes_ > 0 && time_ >= totalTime() * static_cast<float>(playTimes_);
}

float AnimationState::LocalFrame() const {
  const float total = totalTime();
  if (total <= 0) return 0;
  float t = time_;
  // At the exact end fmod would give 0 and jump back to the start. With 24 frames per second and a
  // length of 2 seconds, a finished animation gives frame 48, and an endless one at 5 seconds
  // frame 24.
  if (isCompleted()) {
    t = total;  // a finished animation holds its last pose
  } else {
    t = std::fmod(t, total);
  }
  return t * data_->frameRate;
}

// --- armature -------------------------------------------------------------------------------

Armature::Armature(std::shared_ptr<const DragonBonesData> data, const ArmatureData& armature,
                   std::vector<std::shared_ptr<const TextureAtlasData>> atlases)
    : data_(std::move(data)), armature_(&armature), atlases_(std::move(atlases)) {
  // Sized before any pointer is taken: parent_ in bones and slots points into bones_, so the
  // vector must not grow later.
  bones_.resize(armature.bones.size());
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data_ = &armature.bones[i];
    const int p = armature.bones[i].parent;
    bones_[i].parent_ = p >= 0 ? &bones_[static_cast<std::size_t>(p)] : nullptr;
    bones_[i].pose_ = armature.bones[i].transform;
  }
  const SkinData* skin = armature.DefaultSkin();
  slots_.resize(armature.slots.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.data_ = &armature.slots[i];
    s.parent_ = &bones_[static_cast<std::size_t>(armature.slots[i].parent)];
    s.displayIndex_ = armature.slots[i].displayIndex;
    s.color_ = armature.slots[i].color;
    s.displays_ = skin ? skin->Displays(armature.slots[i].name) : nullptr;
    drawOrder_.push_back(static_cast<int>(i));
  }
  AdvanceTime(0);
}

Bone* Armature::FindBone(const std::string& n) {
  for (auto& b : bones_)
    if (b.name() == n) return &b;
  return nullptr;
}

Slot* Armature::FindSlot(const std::string& n) {
  for (auto& s : slots_)
    if (s.name() == n) return &s;
  return nullptr;
}

// An unknown name leaves a running animation alone. A negative playTimes takes the animation's own
// count. The returned pointer leads into state_, which Stop empties and the next Play starts
// afresh.
AnimationState* Armature::Play(const std::string& n, int playTimes) {
  const AnimationData* anim = armature_->FindAnimation(n);
  if (!anim) return nullptr;
  state_.emplace();
  state_->data_ = anim;
  state_->playTimes_ = playTimes < 0 ? anim->playTimes : playTimes;
  state_->time_ = 0;
  AdvanceTime(0);
  return &*state_;
}

// The bones stay as they are until the next AdvanceTime, which finds no animation and returns them
// to the rest pose.
void Armature::Stop() { state_.reset(); }

// The order matters: the constraints measure matrices that UpdateBones makes from the poses. A
// negative or non-finite step counts as 0, but the pose is still rebuilt.
void Armature::AdvanceTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (state_) state_->SetCurrentTime(state_->time_ + seconds);
  ApplyAnimation();
  UpdateBones();
  ApplyIK();
}

void Armature::ApplyAnimation() {
  // Timeline values are added to or multiplied onto the pose, so it starts from rest each time;
  // otherwise the changes would pile up from frame to frame.
  for (std::size_t i = 0; i < bones_.size(); ++i) bones_[i].pose_ = armature_->bones[i].transform;
  for (auto& s : slots_) {
    s.color_ = s.data_->color;
    s.deform_.clear();
  }
  if (!state_) return;
  const AnimationData& anim = *state_->data_;
  const float frame = state_->LocalFrame();
  float t;
  for (const BoneTimeline& tl : anim.bones) {
    Transform2D& pose = bones_[static_cast<std::size_t>(tl.bone)].pose_;
    if (const auto* k = KeyAt(tl.translate, frame, t)) {
      const auto* n = NextKey(tl.translate, k);
      pose.x += Lerp(k->value.first, n->value.first, t);
      pose.y += Lerp(k->value.second, n->value.second, t);
    }
    if (const auto* k = KeyAt(tl.rotate, frame, t)) {
      const auto* n = NextKey(tl.rotate, k);
      // The shorter way round, unless the key asks for whole turns (kept in its value).
      float delta = n->value.first - k->value.first;
      // From 3.0 to -3.0 radians delta is -6.0 and wraps to about 0.28, a small step across the
      // half turn instead of nearly a full turn back.
      if (std::fabs(delta) <= 2 * kPi) delta = WrapAngle(delta);
      const float rotation = k->value.first + delta * t;
      const float skew = Lerp(k->value.second, n->value.second, t);
      pose.skewY += rotation;
      pose.skewX += rotation + skew;
    }
    if (const auto* k = KeyAt(tl.scale, frame, t)) {
      const auto* n = NextKey(tl.scale, k);
      pose.scaleX *= Lerp(k->value.first, n->value.first, t);
      pose.scaleY *= Lerp(k->value.second, n->value.second, t);
    }
  }
  for (const SlotTimeline& tl : anim.slots) {
    Slot& slot = slots_[static_cast<std::size_t>(tl.slot)];
    if (const auto* k = KeyAt(tl.display, frame, t)) slot.displayIndex_ = k->value;
    if (const auto* k = KeyAt(tl.color, frame, t)) slot.color_ = Lerp(k->value, NextKey(tl.color, k)->value, t);
  }
  for (const DeformTimeline& tl : anim.deforms) {
    Slot& slot = slots_[static_cast<std::size_t>(tl.slot)];
    if (const auto* k = KeyAt(tl.frames, frame, t)) {
      const auto* n = NextKey(tl.frames, k);
      const std::size_t size = std::max(k->value.size(), n->value.size());
      slot.deform_.assign(size, 0.0f);
      for (std::size_t i = 0; i < size; ++i) {
        const float a = i < k->value.size() ? k->value[i] : 0;
        const float b = i < n->value.size() ? n->value[i] : 0;
        slot.deform_[i] = Lerp(a, b, t);
      }
      // BuildDrawList applies the displacement only while the slot shows the display of this name,
      // as it belongs to that mesh's vertices.
      slot.deformDisplay_ = tl.display;
    }
  }
  if (!anim.zOrder.empty()) {
    float unused;
    const ZOrderKey* key = nullptr;
    for (const ZOrderKey& z : anim.zOrder)
      if (frame >= static_cast<float>(z.position)) key = &z;
    (void)unused;
    // Before the first key, or when a key lists a different number of entries than there are
    // slots, the slots are drawn in their stored order.
    drawOrder_.clear();
    if (key && key->order.size() == slots_.size()) {
      drawOrder_ = key->order;
    } else {
      for (std::size_t i = 0; i < slots_.size(); ++i) drawOrder_.push_back(static_cast<int>(i));
    }
  }
}

void Armature::UpdateBones() {
  // ApplyIK adds to these rotations, so the previous correction has to go first.
  for (auto& b : bones_) b.ikRotation_ = 0;
  for (auto& b : bones_) b.Compute();  // parents come first
}

void Armature::ApplyIK() {
  if (armature_->ik.empty()) return;
  for (const IKData& ik : armature_->ik) {
    Bone& bone = bones_[static_cast<std::size_t>(ik.bone)];
    const Bone& target = bones_[static_cast<std::size_t>(ik.target)];
    const float tx = target.globalX(), ty = target.globalY();
    if (ik.chain == 0 || !bone.parent_) {
      const float want = std::atan2(ty - bone.globalY(), tx - bone.globalX());
      // Only the missing turn is added, scaled by weight: at 0.5 the bone goes half of the way.
      bone.ikRotation_ += WrapAngle(want - bone.globalRotation()) * ik.weight;
    } else {
      // Two bones: the law of cosines places the joint; bendPositive picks the side.
      Bone& upper = *bone.parent_;
      const float px = upper.globalX(), py = upper.globalY();
      const float l1 = std::hypot(bone.globalX() - px, bone.globalY() - py);
      const float scale = std::sqrt(bone.global_.a * bone.global_.a + bone.global_.b * bone.global_.b);
      const float l2 = bone.data().length * scale;
      float dist = std::hypot(tx - px, ty - py);
      // Keeps the triangle solvable: with lengths 3 and 4, a target at distance 10 counts as
      // 6.9999. At distance 5 the cosine is (9 + 25 - 16) / 30 = 0.6, about 53 degrees at the
      // upper joint.
      dist = std::clamp(dist, std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
      const float base = std::atan2(ty - py, tx - px);
      float cosA = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist);
      cosA = std::clamp(std::isfinite(cosA) ? cosA : 1.0f, -1.0f, 1.0f);
      const float joint = base + (ik.bendPositive ? std::acos(cosA) : -std::acos(cosA));
      // Measured towards the lower joint and not by the upper bone's own rotation, since the joint
      // need not lie on that bone's axis.
      const float current = std::atan2(bone.globalY() - py, bone.globalX() - px);
      upper.ikRotation_ += WrapAngle(joint - current) * ik.weight;
    }
    // Everything below follows the constrained bones.
    for (auto& b : bones_) b.Compute();
    // The lower bone is aimed after the recompute, because turning the upper one has moved its
    // origin.
    if (ik.chain == 1 && bone.parent_) {
      const float want = std::atan2(ty - bone.globalY(), tx - bone.globalX());
      bone.ikRotation_ += WrapAngle(want - bone.globalRotation()) * ik.weight;
      for (auto& b : bones_) b.Compute();
    }
  }
}

// Slots the skin does not mention keep their displays. The others only point into the skin, so its
// owner is stored to keep it alive.
void Armature::ReplaceSkin(const SkinData& skin, std::shared_ptr<const DragonBonesData> owner,
                           std::vector<std::shared_ptr<const TextureAtlasData>> atlases) {
  if (owner) skinOwners_.push_back(std::move(owner));
  for (auto& a : atlases) atlases_.push_back(std::move(a));
  for (auto& s : slots_)
    if (const auto* displays = skin.Displays(s.name())) s.displays_ = displays;
}

bool Armature::FindRegion(const DisplayData& display, int& atlas, const AtlasRegion*& region) const {
  // The newest atlases first, so that a replaced skin's regions win over the old ones.
  for (std::size_t i = atlases_.size(); i-- > 0;) {
    if (const AtlasRegion* r = atlases_[i]->Find(display.path)) {
      atlas = static_cast<int>(i);
      region = r;
      return true;
    }
  }
  return false;
}

// Slots without a valid display, with one that is neither image nor mesh, or with a picture found
// in no atlas add nothing. The next call overwrites the returned list.
const std::vector<DrawItem>& Armature::BuildDrawList() {
  drawList_.clear();
  for (int slotIndex : drawOrder_) {
    const Slot& slot = slots_[static_cast<std::size_t>(slotIndex)];
    const auto& displays = slot.displays();
    if (slot.displayIndex_ < 0 || slot.displayIndex_ >= static_cast<int>(displays.size())) continue;
    const DisplayData& display = displays[static_cast<std::size_t>(slot.displayIndex_)];
    if (display.type != DisplayType::Image && display.type != DisplayType::Mesh) continue;
    int atlasIndex = 0;
    const AtlasRegion* region = nullptr;
    if (!FindRegion(display, atlasIndex, region)) continue;
    const TextureAtlasData& atlas = *atlases_[static_cast<std::size_t>(atlasIndex)];
    const float aw = atlas.width > 0 ? atlas.width : 1, ah = atlas.height > 0 ? atlas.height : 1;
    // A point of the region (fractions of its unrotated image, y down from the top) in the atlas.
    auto atlasUv = [&](float fx, float fy, float& u, float& v) {
      float px, py;
      if (region->rotated) {  // stored a quarter turn clockwise
        px = region->x + (1 - fy) * region->height;
        py = region->y + fx * region->width;
      } else {
        px = region->x + fx * region->width;
        py = region->y + fy * region->height;
      }
      u = px / aw;
      // Atlas positions count down from the top, texture coordinates up from the bottom: in an
      // atlas 256 high, py 64 gives v 0.75.
      v = 1 - py / ah;
    };
    DrawItem item;
    item.slot = slotIndex;
    item.atlas = atlasIndex;
    item.color = slot.color_;
    const Matrix2D boneMatrix = slot.parent_->global_;
    const bool deformed = slot.deformDisplay_ == display.name && !slot.deform_.empty();
    if (display.type == DisplayType::Image) {
      const float w = region->rotated ? region->height : region->width;
      const float h = region->rotated ? region->width : region->height;
      const float fw = region->hasFrame ? region->frameWidth : w;
      const float fh = region->hasFrame ? region->frameHeight : h;
      // The pivot is a fraction of the frame when there is one, and frameX shifts the picture
      // within it: pivotX 0.5, a frame width of 100 and frameX -10 put the left edge at -40.
      const float left = -display.pivotX * fw - region->frameX;
      const float top = -display.pivotY * fh - region->frameY;  // y down
      const Matrix2D m = boneMatrix * display.transform.ToMatrix();
      const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};  // fractions, y down
      for (const auto& c : corners) {
        float x, y;
        m.Apply(left + c[0] * w, -(top + c[1] * h), x, y);
        item.positions.push_back(x);
        item.positions.push_back(y);
        float u, v;
        atlasUv(c[0], c[1], u, v);
        item.uvs.push_back(u);
        item.uvs.push_back(v);
      }
      item.indices = {0, 2, 1, 1, 2, 3};
    } else {
      const MeshData& mesh = *display.mesh;
      const std::size_t n = mesh.vertexCount();
      const Matrix2D m = boneMatrix * display.transform.ToMatrix();
      for (std::size_t i = 0; i < n; ++i) {
        const float dx = deformed && 2 * i + 1 < slot.deform_.size() ? slot.deform_[2 * i] : 0;
        const float dy = deformed && 2 * i + 1 < slot.deform_.size() ? slot.deform_[2 * i + 1] : 0;
        float x = 0, y = 0;
        if (mesh.weighted()) {
          // Influences hold the vertex in their own bone's space, so m plays no part and the
          // displacement is added after the blend. An unweighted vertex is displaced first and
          // then transformed by m.
          for (const auto& inf : mesh.weights[i]) {
            float bx, by;
            bones_[static_cast<std::size_t>(inf.bone)].global_.Apply(inf.x, inf.y, bx, by);
            x += bx * inf.weight;
            y += by * inf.weight;
          }
          x += dx;
          y += dy;
        } else {
          m.Apply(mesh.vertices[2 * i] + dx, mesh.vertices[2 * i + 1] + dy, x, y);
        }
        item.positions.push_back(x);
        item.positions.push_back(y);
        float u, v;
        atlasUv(mesh.uvs[2 * i], mesh.uvs[2 * i + 1], u, v);
        item.uvs.push_back(u);
        item.uvs.push_back(v);
      }
      item.indices = mesh.triangles;
    }
    drawList_.push_back(std::move(item));
  }
  return drawList_;
}

// --- factory and clock ----------------------------------------------------------------------

bool Factory::ParseDragonBonesData(const nlohmann::json& json, const std::string& name, std::string& error) {
  // The namespace prefix picks the free parser instead of this method. On failure an earlier entry
  // under the name stays.
  auto data = DragonBones::ParseDragonBonesData(json, error);
  if (!data) return false;
  data_[name] = std::move(data);
  return true;
}

bool Factory::ParseTextureAtlasData(const nlohmann::json& json, const std::string& name, std::string& error) {
  auto atlas = DragonBones::ParseTextureAtlasData(json, error);
  if (!atlas) return false;
  AddTextureAtlasData(std::move(atlas), name);
  return true;
}

void Factory::AddTextureAtlasData(std::shared_ptr<TextureAtlasData> atlas, const std::string& name) {
  atlases_[name].push_back(std::move(atlas));
}

std::shared_ptr<const DragonBonesData> Factory::GetDragonBonesData(const std::string& name) const {
  const auto it = data_.find(name);
  return it == data_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<const TextureAtlasData>> Factory::GetTextureAtlases(const std::string& name) const {
  const auto it = atlases_.find(name);
  return it == atlases_.end() ? std::vector<std::shared_ptr<const TextureAtlasData>>{} : it->second;
}

// Missing atlases are no failure: the armature still moves, but its pictures are not drawn.
std::shared_ptr<Armature> Factory::BuildArmature(const std::string& armatureName, const std::string& dataName) const {
  const auto data = GetDragonBonesData(dataName);
  if (!data) return nullptr;
  const ArmatureData* armature = data->Find(armatureName);
  if (!armature) return nullptr;
  return std::make_shared<Armature>(data, *armature, GetTextureAtlases(dataName));
}

// Only the factory's references go; armatures already built share ownership of their data and
// atlases and carry on.
void Factory::RemoveDragonBonesData(const std::string& name) { data_.erase(name); }
void Factory::RemoveTextureAtlasData(const std::string& name) { atlases_.erase(name); }
void Factory::Clear() {
  data_.clear();
  atlases_.clear();
}

// The clock does not keep the armature alive. One that is added twice is advanced twice per call.
void WorldClock::Add(const std::shared_ptr<Armature>& armature) {
  if (armature) armatures_.push_back(armature);
}

void WorldClock::AdvanceTime(float seconds) {
  std::erase_if(armatures_, [](const std::weak_ptr<Armature>& w) {
    const auto a = w.lock();
    return !a || a->disposed();
  });
  for (const auto& w : armatures_)
    if (const auto a = w.lock()) a->AdvanceTime(seconds);
}

}  // namespace Corvanta::Player::DragonBones
