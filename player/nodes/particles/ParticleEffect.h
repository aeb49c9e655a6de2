#pragma once
// A running particle effect: the flat list of running emitters and sequences, the list of live
// particles and the renderer they go to, advanced once per update. Emitters, sequences and
// particles start further nodes through the effect's one spawn function.
//
// Data structures are made for speed: particles are plain records in one list that is
// compacted in place (ParticleList); what particles of an emitter share is worked out once at
// start (EmitterSetup). Once an effect runs, an update allocates nothing unless the live
// count exceeds any count seen before or a node is started.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/media/Texture.h"
#include "player/nodes/particles/AtlasData.h"
#include "player/nodes/particles/BundleData.h"
#include "player/nodes/particles/EmitterSetup.h"
#include "player/nodes/particles/IParticleRenderer.h"
#include "player/nodes/particles/Particle.h"
#include "player/nodes/particles/ParticleList.h"
#include "player/nodes/particles/ParticleNode.h"
#include "player/nodes/RandomSource.h"
#include "player/nodes/particles/ParticleSpawner.h"
#include "player/nodes/particles/ShaderUniformRendrer.h"

namespace Corvanta::Player::Particles {

class ParticleEffect final : private ParticleSpawner {
 public:
  // Starts the first emitter of the bundle whose id is `emitterId` (nothing runs when there
  // is none), drawing from `random` (the effect keeps its own copy). `renderer` (which may be
  // null) outlives the effect. Such an effect has no engine object: the setters of its
  // placement and Dispose do nothing.
  ParticleEffect(std::int32_t emitterId, std::shared_ptr<const BundleData> bundle,
                 std::shared_ptr<const AtlasData> atlas, Scene2DNodes::RandomSource random,
                 IParticleRenderer* renderer = nullptr);
  // The effect on the stage: a new engine object "particles", a child of `parent` on its render
  // layer, with a ShaderUniformRendrer that draws from the atlas texture; then the emitter
  // starts as above.
  ParticleEffect(std::int32_t emitterId, std::shared_ptr<const BundleData> bundle,
                 std::shared_ptr<const AtlasData> atlas, std::shared_ptr<platform::Texture> texture,
                 platform::Transform& parent, Scene2DNodes::RandomSource random);
  // Disposes of the engine object when that was not done.
  ~ParticleEffect();
  ParticleEffect(const ParticleEffect&) = delete;
  ParticleEffect& operator=(const ParticleEffect&) = delete;

  // Nodes first (those started meanwhile in the same pass), then the particles that were
  // live before, then the finished and dead leave, then the renderer draws. A hidden effect
  // does nothing.
  void Update(float dt);

  // The spawn function: type 0 an emitter, type 1 a sequence, by id; null for anything else.
  std::shared_ptr<ParticleNode> Spawn(const Particles::Spawn& record) { return Spawn(record, 0); }

  bool Visible() const { return visible_; }
  // A hidden effect neither advances nor draws.
  void SetVisible(bool visible) { visible_ = visible; }
  // The renderer's tint and saturation.
  void SetColor(const ParticleColor& tint, float saturation);

  // Placement of the engine object: x, y and depth its local position, scale its local scale
  // (s, s, 1), rotation (radians) its local turn about the view axis.
  float X() const { return x_; }
  float Y() const { return y_; }
  float Depth() const { return z_; }
  void SetX(float x);
  void SetY(float y);
  void SetDepth(float z);
  void SetScale(float scale);
  void SetRotation(float radians);
  void SetName(const std::string& name);
  // The renderer's Dispose, then the object is destroyed (once; later calls do nothing).
  void Dispose();
  // The engine object "particles", or null (none, or disposed of).
  platform::GameObject* Object() const { return object_.Get(); }

  std::span<const Particle> LiveParticles() const { return particles_.View(); }
  const std::vector<std::shared_ptr<ParticleNode>>& RunningNodes() const { return nodes_; }
  const BundleData& Bundle() const { return *bundle_; }
  const AtlasData& Atlas() const { return *atlas_; }
  // The renderer the particles go to: the given one, or the stage renderer while its object
  // lives; null otherwise.
  IParticleRenderer* Renderer() const;

 private:
  // ParticleSpawner
  Scene2DNodes::RandomSource& Random() override { return random_; }
  std::shared_ptr<ParticleNode> Spawn(const Particles::Spawn& record, std::int32_t depth) override;
  CarriedNodes& Carried(std::int32_t& slot) override;
  void ReleaseCarried(std::int32_t& slot) override;
  void ReportLimit(ParticleLimit limit) override;

  void StartFirst(std::int32_t emitterId);
  void UpdateParticles(float dt, std::size_t born);
  void PlaceObject();
  std::shared_ptr<ParticleNode> SpawnEmitter(std::int32_t id, std::int32_t depth);
  std::shared_ptr<ParticleNode> SpawnSequence(std::int32_t id, std::int32_t depth);
  std::shared_ptr<ParticleNode> Start(std::shared_ptr<ParticleNode> node, std::int32_t depth);

  std::shared_ptr<const BundleData> bundle_;
  std::shared_ptr<const AtlasData> atlas_;
  Scene2DNodes::RandomSource random_;
  IParticleRenderer* renderer_ = nullptr;
  bool visible_ = true;

  // On the stage: the object and its renderer (handles: the object can be destroyed with its
  // parent before the effect goes).
  bool onStage_ = false;
  platform::Handle<platform::GameObject> object_;
  platform::Handle<ShaderUniformRendrer> stageRenderer_;
  float x_ = 0, y_ = 0, z_ = 0;

  std::vector<EmitterSetup> setups_;  // one per emitter record, made once
  std::unordered_map<std::int32_t, std::size_t> emitterById_;   // first emitter of each id
  std::unordered_map<std::int32_t, std::size_t> sequenceById_;  // first sequence of each id

  std::vector<std::shared_ptr<ParticleNode>> nodes_;
  std::int32_t starting_ = 0;  // nodes inside their Begin, not yet in nodes_
  ParticleList particles_;
  std::vector<CarriedNodes> carried_;
  std::vector<std::int32_t> freeCarried_;
  std::uint32_t limitsReported_ = 0;
};

}  // namespace Corvanta::Player::Particles
