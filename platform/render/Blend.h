#pragma once
// Blend state in the engine's codes, read from a material's "_SrcBlend", "_DstBlend" and
// "_BlendOp" (a material that sets none takes its shader's declared defaults; a shader that
// declares none draws One, Zero, Add: it replaces what is there).
//
//   result.rgb = op(source.rgb × src, destination.rgb × dst)    (Add, Subtract, ReverseSubtract)
//   result.rgb = min or max of source.rgb and destination.rgb   (Min, Max: factors unused)
//   result.a   = source.a + destination.a × (1 − source.a)      (every target, every state)
//
// Subtract is source − destination, ReverseSubtract destination − source.
namespace platform {

enum class BlendFactor : int {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

enum class BlendOp : int { Add = 0, Subtract = 1, ReverseSubtract = 2, Min = 3, Max = 4 };

struct BlendState {
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::Zero;
  BlendOp op = BlendOp::Add;
  bool operator==(const BlendState&) const = default;
};

inline constexpr const char* kSrcBlendProperty = "_SrcBlend";
inline constexpr const char* kDstBlendProperty = "_DstBlend";
inline constexpr const char* kBlendOpProperty = "_BlendOp";

}  // namespace platform
