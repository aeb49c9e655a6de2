#pragma once
// The storage formats of render textures. Every target keeps RGBA8 pixels in memory (so that
// any target can be sampled as a texture); the low-precision formats quantise each stored
// pixel to the bits they have: ARGB4444 to 4 bits per channel, RGB565 to 5-6-5 bits with alpha
// always 1.
namespace platform {

enum class RenderTextureFormat { Default, ARGB4444, RGB565 };

}  // namespace platform
