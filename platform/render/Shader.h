#pragma once
// Shaders are C++ code: a fragment function (required), an optional vertex function, an optional
// per-draw prepare function, the properties the shader declares (with their defaults) and its
// queue. Shaders are registered by name; Find gives null for a name that is not registered.
//
// How a draw runs (see docs/rendering.md):
//   1. prepare(ctx)     once per draw: read properties and keywords into ctx.uniforms,
//                       ctx.textures and ctx.flags; false skips the draw.
//   2. vertex(ctx, in, out) per vertex: out.position in clip space (x and y in -1..1 cover the
//                       target); the default multiplies by ctx.objectToClip and passes uv and
//                       colour through.
//   3. fragment(ctx, span, out) per horizontal span of covered pixels: writes span.count
//                       colours. Values are not clamped; the blend and the store do that.
// Varyings are interpolated linearly in screen space (the cameras are orthographic).
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Color.h"

namespace platform {

class Material;
class MaterialPropertyBlock;

enum class ShaderPropertyType { Float, Int, Vector, Color, Texture };
// What a texture property samples when the material sets none.
enum class DefaultTexture { White, Black };

struct ShaderProperty {
  ShaderProperty() = default;
  ShaderProperty(std::string propertyName, ShaderPropertyType propertyType = ShaderPropertyType::Float,
                 Vector4 value = {}, DefaultTexture texture = DefaultTexture::White)
      : name(std::move(propertyName)), type(propertyType), defaultValue(value), defaultTexture(texture) {}

  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  // Float and Int use x; Color is (r, g, b, a) in (x, y, z, w).
  Vector4 defaultValue;
  DefaultTexture defaultTexture = DefaultTexture::White;
};

struct VertexInput {
  Vector3 position;
  Vector2 uv;
  Color color;  // the mesh's vertex colour (white without one) times the renderer's colour
  int index = 0;
};

struct Varyings {
  Vector4 position;  // clip space
  Vector2 uv;
  Color color;
  Vector4 extra0;
  Vector4 extra1;
};

// One run of covered pixels in a row: pixel i (0 <= i < count) is (x + i, y), and each varying
// at its centre is the value given plus i times its step.
struct FragmentSpan {
  int x = 0;
  int y = 0;
  int count = 0;
  Vector2 uv, uvStep;
  Color color, colorStep;
  Vector4 extra0, extra0Step;
  Vector4 extra1, extra1Step;

  Vector2 UV(int i) const {
    const float f = static_cast<float>(i);
    return {uv.x + uvStep.x * f, uv.y + uvStep.y * f};
  }
  Color ColorAt(int i) const { return color + colorStep * static_cast<float>(i); }
  Vector4 Extra0(int i) const { return extra0 + extra0Step * static_cast<float>(i); }
  Vector4 Extra1(int i) const { return extra1 + extra1Step * static_cast<float>(i); }
};

// Everything a draw's shader functions see.
struct DrawContext {
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;  // may be null
  // The main texture as resolved for this draw: a sprite's own texture, else the material's
  // "_MainTex", else the shader's default for it.
  const Texture* mainTexture = nullptr;
  Matrix4x4 objectToWorld;
  Matrix4x4 objectToClip;
  int targetWidth = 0;
  int targetHeight = 0;
  bool targetIsRenderTexture = false;

  // Scratch for the shader's prepare function, read by its vertex and fragment functions.
  std::array<Vector4, 16> uniforms{};
  std::array<const Texture*, 4> textures{};
  std::uint32_t flags = 0;

  // Property lookups: the material's value, else the shader's declared default, else zero
  // (textures: the declared default, else white).
  float GetFloat(int id) const;
  int GetInt(int id) const;
  Vector4 GetVector(int id) const;
  Color GetColor(int id) const;
  const Texture* GetTexture(int id) const;
  bool IsKeywordEnabled(std::string_view keyword) const;
  // The property block's array (empty when the block has none under that id).
  std::span<const Vector4> GetVectorArray(int id) const;
};

class Shader {
 public:
  using PrepareFunction = std::function<bool(DrawContext&)>;
  using VertexFunction = std::function<void(const DrawContext&, const VertexInput&, Varyings&)>;
  using FragmentFunction =
      std::function<void(const DrawContext&, const FragmentSpan&, Color* out)>;

  // The render queues the scene code uses; lower queues draw first.
  static constexpr int kQueueGeometry = 2000;
  static constexpr int kQueueTransparent = 3000;
  static constexpr int kQueueOverlay = 4000;

  struct Definition {
    std::string name;
    int queue = kQueueTransparent;
    std::vector<ShaderProperty> properties;
    PrepareFunction prepare;
    VertexFunction vertex;
    FragmentFunction fragment;
    // The fragment function may leave pixels as they are by writing kDiscardedFragment for
    // them (other shaders' NaN colours store 0 as usual).
    bool discards = false;
  };

  // Null (and a log line) without a name or a fragment function.
  static std::shared_ptr<Shader> Create(Definition definition);

  const std::string& name() const { return def_.name; }
  int queue() const { return def_.queue; }
  const std::vector<ShaderProperty>& properties() const { return def_.properties; }
  // The declared property with that id, or null.
  const ShaderProperty* FindProperty(int id) const;
  const Definition& definition() const { return def_; }

  // Registry. Register replaces a shader of the same name; null is refused.
  static void Register(std::shared_ptr<const Shader> shader);
  static void Unregister(std::string_view name);
  static std::shared_ptr<const Shader> Find(std::string_view name);
  // Back to the built-in shaders only.
  static void ResetRegistry();

  // A process-wide number for a property name; equal names give equal ids.
  static int PropertyToID(std::string_view name);

 private:
  explicit Shader(Definition d);
  Definition def_;
  std::vector<int> propertyIds_;
};

// What a discarding shader's fragment writes for a pixel it leaves untouched.
inline constexpr Color kDiscardedFragment{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
inline bool IsDiscardedFragment(const Color& c) { return c.r != c.r; }

// Names of the built-in shaders.
// "Unlit/Texture": main texture ("_MainTex", default white) times the vertex colour times
// "_Color" (default white), blended by "_SrcBlend", "_DstBlend", "_BlendOp" (defaults 5, 10,
// 0: source alpha, one minus source alpha, add).
inline constexpr std::string_view kUnlitTextureShader = "Unlit/Texture";

}  // namespace platform
