#pragma once
// The runtime of one DragonBones armature: bones posed from the set-up pose, the animation
// playing on it and the offsets that dragging adds; slots with their displays, colours and
// deforms; IK; and the draw list that a renderer turns into meshes (positions in the armature's
// y-up space, atlas texture coordinates with v up, one item per visible slot in draw order).
//
// Sections: bones, slots, animation state, armature, factory and clock.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/nodes/dragonbones/DragonBonesData.h"

namespace Corvanta::Player::DragonBones {

class Armature;

// --- bones ------------------------------------------------------------------------------------

class Bone {
 public:
  const BoneData& data() const { return *data_; }
  const std::string& name() const { return data_->name; }
  Bone* parent() const { return parent_; }
  // The global transform after the last update: position and the rotation of the x axis.
  float globalX() const { return global_.tx; }
  float globalY() const { return global_.ty; }
  float globalRotation() const;
  const Matrix2D& globalMatrix() const { return global_; }
  // Offsets on top of the animated pose, used in additive mode only: x and y move the bone's
  // origin in armature space, the skews turn it and the scales scale it in its own frame.
  Transform2D offset;
  void SetOffsetModeAdditive(bool additive) { additive_ = additive; }
  bool offsetModeAdditive() const { return additive_; }
  // Recomputes this bone's global transform (and its parents') from the current pose.
  void UpdateGlobalTransform();

 private:
  friend class Armature;
  const BoneData* data_ = nullptr;
  Bone* parent_ = nullptr;
  Transform2D pose_;  // set-up pose with the animation applied
  float ikRotation_ = 0;
  Matrix2D global_;
  bool additive_ = false;
  void Compute();
};

// --- slots ----------------------------------------------------------------------------------

class Slot {
 public:
  const std::string& name() const { return data_->name; }
  Bone* parent() const { return parent_; }
  // -1 shows nothing. Setting it holds until an animation key changes it.
  int displayIndex() const { return displayIndex_; }
  void SetDisplayIndex(int index) { displayIndex_ = index; }
  // The displays of the current skin (empty when the skin has none for this slot).
  const std::vector<DisplayData>& displays() const;
  const ColorTransform& color() const { return color_; }

 private:
  friend class Armature;
  const SlotData* data_ = nullptr;
  Bone* parent_ = nullptr;
  int displayIndex_ = 0;
  const std::vector<DisplayData>* displays_ = nullptr;
  ColorTransform color_;
  std::vector<float> deform_;
  std::string deformDisplay_;
};

// --- animation state ------------------------------------------------------------------------

class AnimationState {
 public:
  const std::string& name() const { return data_->name; }
  // 0 or less: endless.
  int playTimes() const { return playTimes_; }
  float totalTime() const { return data_->durationSeconds(); }
  float currentTime() const { return time_; }
  // Seeks within the animation (clamped to [0, duration × play times] when finite).
  void SetCurrentTime(float seconds);
  bool isCompleted() const;
  const AnimationData& data() const { return *data_; }

 private:
  friend class Armature;
  const AnimationData* data_ = nullptr;
  int playTimes_ = 1;
  float time_ = 0;
  // Time within the current pass, in frames.
  float LocalFrame() const;
};

// --- armature -------------------------------------------------------------------------------

struct DrawItem {
  int slot = 0;
  int atlas = 0;  // index into the armature's atlases
  std::vector<float> positions;  // x, y pairs
  std::vector<float> uvs;        // u, v pairs, v up
  std::vector<std::uint16_t> indices;
  ColorTransform color;
};

class Armature {
 public:
  Armature(std::shared_ptr<const DragonBonesData> data, const ArmatureData& armature,
           std::vector<std::shared_ptr<const TextureAtlasData>> atlases);
  Armature(const Armature&) = delete;
  Armature& operator=(const Armature&) = delete;

  const ArmatureData& data() const { return *armature_; }
  const std::string& name() const { return armature_->name; }
  std::vector<Bone>& bones() { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  Bone* FindBone(const std::string& name);
  Slot* FindSlot(const std::string& name);

  bool HasAnimation(const std::string& name) const { return armature_->FindAnimation(name) != nullptr; }
  // Plays from the start; playTimes -1: as authored (0 endless). Null for an unknown name.
  AnimationState* Play(const std::string& name, int playTimes = -1);
  void Stop();
  AnimationState* state() { return state_ ? &*state_ : nullptr; }

  // Moves the animation on by `seconds` (0 re-poses) and updates every bone and slot.
  void AdvanceTime(float seconds);

  // Replaces the displays of every slot the skin names; the skin's data stays alive with it.
  void ReplaceSkin(const SkinData& skin, std::shared_ptr<const DragonBonesData> owner,
                   std::vector<std::shared_ptr<const TextureAtlasData>> atlases = {});
  const std::vector<std::shared_ptr<const TextureAtlasData>>& atlases() const { return atlases_; }

  // The visible slots as meshes, in draw order, from the last update.
  const std::vector<DrawItem>& BuildDrawList();

  void Dispose() { disposed_ = true; }
  bool disposed() const { return disposed_; }

 private:
  void ApplyAnimation();
  void UpdateBones();
  void ApplyIK();
  bool FindRegion(const DisplayData& display, int& atlas, const AtlasRegion*& region) const;

  std::shared_ptr<const DragonBonesData> data_;
  std::vector<std::shared_ptr<const DragonBonesData>> skinOwners_;
  const ArmatureData* armature_;
  std::vector<std::shared_ptr<const TextureAtlasData>> atlases_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  std::optional<AnimationState> state_;
  std::vector<DrawItem> drawList_;
  bool disposed_ = false;
};

// --- factory and clock ----------------------------------------------------------------------

// Parsed data by name; armatures keep what they were built from, so removing a name never
// disposes data an armature still uses.
class Factory {
 public:
  bool ParseDragonBonesData(const nlohmann::json& json, const std::string& name, std::string& error);
  bool ParseTextureAtlasData(const nlohmann::json& json, const std::string& name, std::string& error);
  // Adds an already parsed atlas under `name` (its size may be filled in by the caller).
  void AddTextureAtlasData(std::shared_ptr<TextureAtlasData> atlas, const std::string& name);
  std::shared_ptr<const DragonBonesData> GetDragonBonesData(const std::string& name) const;
  std::vector<std::shared_ptr<const TextureAtlasData>> GetTextureAtlases(const std::string& name) const;
  // The armature `armatureName` of data `dataName`, with its default skin; null when either
  // is unknown.
  std::shared_ptr<Armature> BuildArmature(const std::string& armatureName, const std::string& dataName) const;
  void RemoveDragonBonesData(const std::string& name);
  void RemoveTextureAtlasData(const std::string& name);
  void Clear();

 private:
  std::map<std::string, std::shared_ptr<const DragonBonesData>> data_;
  std::map<std::string, std::vector<std::shared_ptr<const TextureAtlasData>>> atlases_;
};

// Advances the armatures added to it; a disposed or freed armature leaves it at the next
// advance.
class WorldClock {
 public:
  void Add(const std::shared_ptr<Armature>& armature);
  void AdvanceTime(float seconds);
  std::size_t size() const { return armatures_.size(); }

 private:
  std::vector<std::weak_ptr<Armature>> armatures_;
};

}  // namespace Corvanta::Player::DragonBones
