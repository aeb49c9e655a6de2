/*
 * Turns an animated skeleton into a mesh the platform can draw. Create refuses a missing asset,
 * wires skeleton, state and mesh together and builds a first mesh; from then on Update passes the
 * frame time to Advance, which steps the state and calls RebuildMesh. RebuildMesh runs the pose
 * through geometry_ into mesh_, the same mesh object the renderer was given, and replaces the
 * renderer's materials when their list changes.
 */
#include "player/nodes/spine/SkeletonDisplay.h"

#include <limits>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"

namespace Corvanta::Player::Spine {

SkeletonDisplay* SkeletonDisplay::Create(platform::GameObject& object, std::shared_ptr<SpineDataAsset> data) {
  if (!data || !data->Data()) return nullptr;
  platform::MeshRenderer* renderer = object.AddComponent<platform::MeshRenderer>();
  SkeletonDisplay* display = object.AddComponent<SkeletonDisplay>();
  if (!renderer || !display) return nullptr;
  display->data_ = std::move(data);
  // The argument has been moved from by now, so the skeleton and the state are built through
  // data_.
  display->skeleton_ = std::make_unique<Skeleton>(display->data_->Data());
  display->state_ = std::make_unique<AnimationState>(display->data_->Data());
  display->mesh_ = std::make_shared<platform::Mesh>();
  display->renderer_ = renderer;
  renderer->SetMesh(display->mesh_);
  display->RebuildMesh();
  return display;
}

void SkeletonDisplay::Update() { Advance(platform::App::Current().clock().deltaTime()); }

void SkeletonDisplay::Advance(float time) {
  if (!state_) return;
  state_->Update(time);
  RebuildMesh();
}

void SkeletonDisplay::RebuildMesh() {
  if (!skeleton_) return;
  // Order matters: the state is applied to the skeleton, the world transforms follow from that
  // pose, and the geometry reads those transforms.
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  geometry_.Build(*skeleton_);
  platform::Mesh& mesh = *mesh_;
  size_t vertices = geometry_.positions.size() / 2;
  if (vertices > std::numeric_limits<std::uint16_t>::max()) {
    if (!tooLarge_) base::LogError("Spine display: more than 65535 vertices, not drawn");
    // Never set back, so the error is logged once per display and not on every frame.
    tooLarge_ = true;
    mesh.Clear();
    return;
  }
  mesh.vertices.resize(vertices);
  mesh.uv.resize(vertices);
  mesh.colors.resize(vertices);
  for (size_t i = 0; i < vertices; ++i) {
    mesh.vertices[i] = {geometry_.positions[i * 2], geometry_.positions[i * 2 + 1], 0};
    // The atlas counts v from the page's top, textures from their bottom row.
    mesh.uv[i] = {geometry_.uvs[i * 2], 1 - geometry_.uvs[i * 2 + 1]};
  }
  mesh.indices.resize(geometry_.indices.size());
  for (size_t i = 0; i < geometry_.indices.size(); ++i) mesh.indices[i] = static_cast<std::uint16_t>(geometry_.indices[i]);
  // One submesh per run of batches drawing from the same page.
  mesh.subMeshes.clear();
  std::vector<std::shared_ptr<platform::Material>> materials;
  const auto& atlases = data_->Atlases();
  int runAtlas = -1, runPage = -1;
  for (const DrawBatch& b : geometry_.batches) {
    platform::Color c{b.color.r, b.color.g, b.color.b, b.color.a};
    for (int v = 0; v < b.vertexCount; ++v) mesh.colors[static_cast<size_t>(b.firstVertex + v)] = c;
    // Pages 0, 0, 1, 0 give three submeshes: the last run can't join the first without breaking
    // the draw order. Extending indexCount works because Build lays the batches' indices end to
    // end.
    if (b.atlas == runAtlas && b.page == runPage && !mesh.subMeshes.empty()) {
      mesh.subMeshes.back().indexCount += static_cast<std::uint32_t>(b.indexCount);
      continue;
    }
    runAtlas = b.atlas;
    runPage = b.page;
    mesh.subMeshes.push_back({platform::MeshTopology::Triangles, static_cast<std::uint32_t>(b.firstIndex),
                              static_cast<std::uint32_t>(b.indexCount)});
    std::shared_ptr<platform::Material> material;
    if (b.atlas >= 0 && b.atlas < static_cast<int>(atlases.size()) && atlases[b.atlas]) {
      const auto& list = atlases[b.atlas]->Materials();
      if (b.page >= 0 && b.page < static_cast<int>(list.size())) material = list[b.page];
    }
    // A page without a material still adds a null, which keeps entry i with submesh i.
    materials.push_back(std::move(material));
  }
  mesh.RecalculateBounds();
  if (materials != materials_) {
    materials_ = materials;
    if (platform::MeshRenderer* r = renderer_) r->SetMaterials(std::move(materials));
  }
}

}  // namespace Corvanta::Player::Spine
