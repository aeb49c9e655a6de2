#pragma once
// Parsed armature data of the DragonBones JSON format (skeleton "_ske.json" files, versions 5.0
// to 5.5) and of its texture atlases ("_tex.json"). Everything is converted once at parse time
// from the format's y-down space into the scene's y-up space: y values and angles change sign,
// so the runtime and the renderer never flip again. Angles are kept in radians, times in frames
// of the armature's frame rate.
//
// Sections: affine transforms, atlas, displays and skins, bones and slots, timelines, armature
// and data, parsing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Corvanta::Player::DragonBones {

// --- affine transforms ----------------------------------------------------------------------

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Matrix2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Matrix2D operator*(const Matrix2D& o) const;  // this after o: (this * o)(p) = this(o(p))
  void Apply(float x, float y, float& outX, float& outY) const {
    outX = a * x + c * y + tx;
    outY = b * x + d * y + ty;
  }
  Matrix2D Inverse() const;
};

// The format's decomposed transform: translation, skews (rotation of the x axis is skewY, of
// the y axis skewX; without skew both equal the rotation) and scales.
struct Transform2D {
  float x = 0, y = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1;
  Matrix2D ToMatrix() const;
  float rotation() const { return skewY; }
};

// --- atlas ------------------------------------------------------------------------------------

struct AtlasRegion {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;  // in atlas pixels, y down from the image top
  // The untrimmed frame: where the trimmed region sits inside it (frameX, frameY <= 0).
  float frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
  bool hasFrame = false;
  bool rotated = false;  // stored turned a quarter turn clockwise in the atlas
};

struct TextureAtlasData {
  std::string name;
  std::string imagePath;
  float width = 0, height = 0;  // atlas size; below 2 is filled in from the texture
  std::vector<AtlasRegion> regions;
  const AtlasRegion* Find(const std::string& name) const;
};

// --- displays and skins -----------------------------------------------------------------------

enum class DisplayType { Image, Mesh, Armature, Other };

struct MeshData {
  std::vector<float> vertices;  // x, y pairs (display space, or the slot pose's when weighted)
  std::vector<float> uvs;       // u, v pairs, v down from the region's top
  std::vector<std::uint16_t> triangles;
  // Weighted meshes: per vertex, the bones (armature bone indices) and weights.
  struct Influence {
    int bone = 0;
    float weight = 0;
    float x = 0, y = 0;  // the vertex in the bone's set-up space
  };
  std::vector<std::vector<Influence>> weights;
  bool weighted() const { return !weights.empty(); }
  std::size_t vertexCount() const { return vertices.size() / 2; }
};

struct DisplayData {
  std::string name;
  std::string path;  // the atlas region; the name when absent
  DisplayType type = DisplayType::Image;
  Transform2D transform;
  float pivotX = 0.5f, pivotY = 0.5f;
  std::shared_ptr<MeshData> mesh;  // for meshes
};

struct SkinData {
  std::string name;
  std::map<std::string, std::vector<DisplayData>> slots;  // slot name -> displays in order
  const std::vector<DisplayData>* Displays(const std::string& slot) const;
};

// --- bones and slots -----------------------------------------------------------------------

struct BoneData {
  std::string name;
  int parent = -1;  // index of the parent, always lower than this bone's
  float length = 0;
  Transform2D transform;
  bool inheritTranslation = true, inheritRotation = true, inheritScale = true;
};

struct ColorTransform {
  float alphaMultiplier = 1, redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1;
  float alphaOffset = 0, redOffset = 0, greenOffset = 0, blueOffset = 0;  // 0..255 units
};

struct SlotData {
  std::string name;
  int parent = 0;  // bone index
  int displayIndex = 0;
  ColorTransform color;
};

struct IKData {
  std::string name;
  int bone = 0, target = 0;
  bool bendPositive = true;
  int chain = 0;  // 0: the bone alone; 1: the bone and its parent
  float weight = 1;
};

// --- timelines ------------------------------------------------------------------------------

// How a key moves on to the next one.
struct Tween {
  enum class Kind { None, Linear, Eased, Curve } kind = Kind::None;
  float easing = 0;           // -1..0 ease in, 0..1 ease out, 1..2 ease in and out
  std::vector<float> curve;   // bezier control points (x, y pairs) between (0,0) and (1,1)
  // Progress 0..1 through the key -> progress of the value (0 while none: a stepped key).
  float Apply(float progress) const;
};

template <class V>
struct Key {
  int position = 0;  // start, in frames
  int duration = 0;
  Tween tween;
  V value{};
};

struct BoneTimeline {
  int bone = 0;
  // Relative to the set-up pose: translation added, rotation and skew added, scale multiplied.
  std::vector<Key<std::pair<float, float>>> translate;
  std::vector<Key<std::pair<float, float>>> rotate;  // (rotation, skew)
  std::vector<Key<std::pair<float, float>>> scale;
};

struct SlotTimeline {
  int slot = 0;
  std::vector<Key<int>> display;
  std::vector<Key<ColorTransform>> color;
};

struct DeformTimeline {
  int slot = 0;
  std::string display;  // the mesh display it deforms
  std::vector<Key<std::vector<float>>> frames;  // offsets for every vertex coordinate
};

struct ZOrderKey {
  int position = 0, duration = 0;
  std::vector<int> order;  // slot indices in draw order; empty: the set-up order
};

struct AnimationData {
  std::string name;
  int duration = 0;    // frames
  int playTimes = 1;   // 0: endless
  float frameRate = 24;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<DeformTimeline> deforms;
  std::vector<ZOrderKey> zOrder;
  float durationSeconds() const { return frameRate > 0 ? static_cast<float>(duration) / frameRate : 0; }
};

// --- armature and data ----------------------------------------------------------------------

struct ArmatureData {
  std::string name;
  float frameRate = 24;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<SkinData> skins;
  std::vector<IKData> ik;
  std::vector<AnimationData> animations;

  int FindBone(const std::string& name) const;
  int FindSlot(const std::string& name) const;
  const AnimationData* FindAnimation(const std::string& name) const;
  // The skin named "" or "default", else the first one; null when there are none.
  const SkinData* DefaultSkin() const;
};

struct DragonBonesData {
  std::string name;
  std::string version;
  float frameRate = 24;
  std::vector<ArmatureData> armatures;
  const ArmatureData* Find(const std::string& name) const;
  std::vector<std::string> ArmatureNames() const;
};

// --- parsing --------------------------------------------------------------------------------

// Both give null and set `error` (a reader of outside data: every count is bounded, every
// index checked, every type checked) when the data cannot be used.
std::shared_ptr<DragonBonesData> ParseDragonBonesData(const nlohmann::json& json, std::string& error);
std::shared_ptr<TextureAtlasData> ParseTextureAtlasData(const nlohmann::json& json, std::string& error);

}  // namespace Corvanta::Player::DragonBones
