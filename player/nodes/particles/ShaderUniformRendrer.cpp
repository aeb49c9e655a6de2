/*
 * Turns a list of particles into a few mesh draws whose shader places each quad from uniform
 * arrays. Init builds the material, meshes and buffers that UpdateParticles and SetColor rely on,
 * and both do nothing until it has run. An update refills one shared set of arrays batch by batch,
 * sets it on the property block and draws before the next batch overwrites it. The meshes hold no
 * particle data, so just the uniforms, the matrix and mesh B's index range change between draws.
 */
#include "player/nodes/particles/ShaderUniformRendrer.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Graphics.h"
#include "player/nodes/particles/ParticleShader.h"

namespace Corvanta::Player::Particles {

namespace {

// 170 quads: corners (-1, 1), (1, 1), (1, -1), (-1, -1) with the quad's index in z, texture
// coordinates (0, 1), (1, 1), (1, 0), (0, 0), two triangles each; bounds 10000 wide about the
// origin in every axis, so the batches are never culled.
std::shared_ptr<platform::Mesh> BuildBatchMesh(std::int32_t quads) {
  auto mesh = std::make_shared<platform::Mesh>();
  const auto n = static_cast<std::size_t>(quads);
  mesh->vertices.reserve(4 * n);
  mesh->uv.reserve(4 * n);
  std::vector<std::uint16_t> indices;
  indices.reserve(6 * n);
  for (std::int32_t k = 0; k < quads; ++k) {
    const auto z = static_cast<float>(k);
    mesh->vertices.insert(mesh->vertices.end(), {{-1, 1, z}, {1, 1, z}, {1, -1, z}, {-1, -1, z}});
    mesh->uv.insert(mesh->uv.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    // Sixteen bits are enough for a full batch: quad 169 starts at vertex 676, so the highest
    // index is 679.
    const auto a = static_cast<std::uint16_t>(4 * k);
    indices.insert(indices.end(), {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                                   static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3), a});
  }
  mesh->SetIndices(indices, platform::MeshTopology::Triangles, 0);
  mesh->bounds = platform::Bounds{{0, 0, 0}, {5000, 5000, 5000}};
  return mesh;
}

}  // namespace

void UniformBuffers::ApplyBuffers() {
  static const int a = platform::Shader::PropertyToID("_BufferA");
  static const int b = platform::Shader::PropertyToID("_BufferB");
  static const int c = platform::Shader::PropertyToID("_BufferC");
  block.SetVectorArray(a, arrays.a);
  block.SetVectorArray(b, arrays.b);
  block.SetVectorArray(c, arrays.c);
}

void ShaderUniformRendrer::Init(std::shared_ptr<platform::Texture> texture) {
  auto shader = platform::Shader::Find(kParticleShader);
  if (!shader) base::LogError("Particles: the shader \"" + std::string(kParticleShader) + "\" is not registered");
  material_ = std::make_shared<platform::Material>(std::move(shader));
  material_->SetMainTexture(std::move(texture));
  // Two separate meshes, because the index range of the second is cut during an update while the
  // first must stay whole for full batches.
  meshA_ = BuildBatchMesh(kBatchSize);
  meshB_ = BuildBatchMesh(kBatchSize);
  buffers_ = std::make_unique<UniformBuffers>();
}

void ShaderUniformRendrer::UpdateParticles(std::span<const Particle> particles) {
  if (!buffers_ || particles.empty()) return;
  const platform::Transform& t = transform();
  const platform::Vector3 position = t.position();
  // Translation is left out here so that the draw can put it leftmost and step z in world units,
  // whatever the object's rotation or scale.
  const platform::Matrix4x4 rotationScale = t.WorldRotation() * platform::Matrix4x4::Scale(t.lossyScale());
  const int layer = gameObject().layer();
  float z = position.z;
  auto draw = [&](const std::shared_ptr<platform::Mesh>& mesh) {
    buffers_->ApplyBuffers();
    const platform::Matrix4x4 matrix =
        platform::Matrix4x4::Translation({position.x, position.y, z}) * rotationScale;
    platform::Graphics::DrawMesh(mesh, matrix, material_, layer, nullptr, 0, &buffers_->block);
  };
  // With 400 particles the callback gets 170, 170 and 60: mesh A at z, mesh A again at z - 0.001,
  // then mesh B at z - 0.002 with its range cut to 360 indices.
  FillParticleBatches(particles, buffers_->arrays, [&](std::int32_t count) {
    if (count == kBatchSize) {
      draw(meshA_);
      z -= 0.001f;
    } else {
      meshB_->SetSubMeshRange(0, 0, static_cast<std::uint32_t>(6 * count));
      draw(meshB_);
    }
  });
}

void ShaderUniformRendrer::SetVisible(bool visible) { gameObject().SetActive(visible); }

void ShaderUniformRendrer::SetColor(const ParticleColor& tint, float saturation) {
  if (!material_) return;
  material_->SetColor(platform::Color{tint.r, tint.g, tint.b, tint.a});
  material_->SetFloat("_Saturation", saturation);
  // The value itself is set on every call, so going back to 1 needs no keyword change; 1.0005
  // alone would not switch the keyword on, 0.5 would.
  if (std::fabs(saturation - 1) > 0.001f && !saturationEnabled_) {
    material_->EnableKeyword("SATURATION");
    saturationEnabled_ = true;
  }
}

void ShaderUniformRendrer::Dispose() { platform::Destroy(&gameObject()); }

}  // namespace Corvanta::Player::Particles
