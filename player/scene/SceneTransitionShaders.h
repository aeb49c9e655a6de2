#pragma once
// The shaders of the scene-transition overlays. Each draws its quad straight in clip space (the
// quad's -1..1 corners are the target's corners, whatever the camera), in the overlay queue,
// blended as premultiplied colour (One, OneMinusSrcAlpha). "_MainTex" is the frozen picture of
// the old scene.
//
//   "Player/TransitionFade"   "_k" 0..0.5: the picture goes to "_Color" (opaque); 0.5..1: the
//                             colour gives way to what is under it (alpha 2 - 2k).
//   "Player/TransitionMask"   the picture stays where the mask's red m is above the progress:
//                             alpha = clamp((m + s - k (1 + s)) / s, 0, 1), s = max("_Soft",
//                             1/256), so k 0 shows all of it and k 1 none.
//   "Player/TransitionBlend"  the picture times 1 - k.
//   "GL-Transitions/InvertedPageCurl", "GL-Transitions/WaterDrop", "GL-Transitions/SimpleZoom"
//                             the library transitions (LibraryTransitions.h) from "_MainTex" to
//                             "_ToTexture" at "progress", opaque.
#include <string_view>

namespace Corvanta::Player::Scene2D {

inline constexpr std::string_view kFadeTransitionShader = "Player/TransitionFade";
inline constexpr std::string_view kMaskTransitionShader = "Player/TransitionMask";
inline constexpr std::string_view kBlendTransitionShader = "Player/TransitionBlend";
inline constexpr std::string_view kPageCurlShader = "GL-Transitions/InvertedPageCurl";
inline constexpr std::string_view kWaterDropShader = "GL-Transitions/WaterDrop";
inline constexpr std::string_view kSimpleZoomShader = "GL-Transitions/SimpleZoom";

// Registers the six shaders (again after a registry reset).
void RegisterSceneTransitionShaders();

}  // namespace Corvanta::Player::Scene2D
