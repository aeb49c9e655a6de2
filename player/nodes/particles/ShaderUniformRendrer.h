#pragma once
// The particle renderer an effect makes: a component on the effect's "particles" object that
// draws every live particle with two meshes built once (170 quads each, the quad's index in the
// vertex z) and the shader "Player/Particles ShaderUniform", which reads each particle's
// placement, atlas rectangle and colour from three arrays of 4-vectors in the draw's property
// block (ParticleUniforms.h).
//
// Per update the particles go out in batches of 170, each drawn at once for the current frame:
// full batches with mesh A, the last partial one with mesh B cut to its quads. Each full batch
// is drawn 0.001 nearer the camera than the one before. Nothing is allocated per update.
#include <memory>
#include <span>

#include "platform/core/Component.h"
#include "platform/media/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"
#include "player/nodes/particles/IParticleRenderer.h"
#include "player/nodes/particles/ParticleUniforms.h"

namespace Corvanta::Player::Particles {

// The three arrays and the property block they are handed over in.
struct UniformBuffers {
  ParticleUniforms arrays;
  platform::MaterialPropertyBlock block;

  // Sets the arrays on the block as "_BufferA", "_BufferB" and "_BufferC".
  void ApplyBuffers();
};

class ShaderUniformRendrer final : public platform::Component, public IParticleRenderer {
 public:
  static constexpr std::int32_t kBatchSize = kParticleBatchSize;

  // The material (the particle shader with `texture` as its main texture), the two meshes and
  // the buffers. A shader that is not registered is logged and leaves the material without
  // one, so nothing draws.
  void Init(std::shared_ptr<platform::Texture> texture);

  void UpdateParticles(std::span<const Particle> particles) override;
  void SetVisible(bool visible) override;
  // Material colour = tint, "_Saturation" = saturation; the keyword "SATURATION" is switched
  // on the first time the saturation differs from 1 by more than 0.001, and stays on. Nothing
  // before Init.
  void SetColor(const ParticleColor& tint, float saturation) override;
  // Destroys the renderer's object.
  void Dispose() override;

  const std::shared_ptr<platform::Material>& material() const { return material_; }
  const std::shared_ptr<platform::Mesh>& meshA() const { return meshA_; }
  const std::shared_ptr<platform::Mesh>& meshB() const { return meshB_; }
  bool saturationEnabled() const { return saturationEnabled_; }

 private:
  std::shared_ptr<platform::Mesh> meshA_;
  std::shared_ptr<platform::Mesh> meshB_;
  std::shared_ptr<platform::Material> material_;
  bool saturationEnabled_ = false;
  std::unique_ptr<UniformBuffers> buffers_;  // 8 KiB of arrays, kept off the object
};

}  // namespace Corvanta::Player::Particles
