// The particle command: one emitter of a particle bundle as a scene object of its own, under an
// id made when the command is applied ("particle_" + a GUID), so that a replayed event finds the
// object there and starts no second effect.
#include "base/Guid.h"
#include "player/data/AssetCache.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Scene2D/Particles.h"
#include "player/nodes/ParticlesNode.h"
#include "player/nodes/particles/ParticleBundle.h"
#include "player/nodes/particles/ParticlesLoader.h"
#include "player/scene/Scene2D.h"

namespace Corvanta::Player::Scene2D {

namespace Cmd = Commands::Scene2D;

void Scene2D::RequestParticleAssets(const CommandArray& commands, IAssetRegistry& registry) {
  // Commands without a path request nothing. The path and atlas given here are the same pair the
  // scheduled event passes to Get, so the two calls must stay in step.
  for (const CommandPtr& command : commands) {
    auto particles = std::dynamic_pointer_cast<Cmd::Particles>(command);
    if (particles && particles->path) {
      registry.Request<Particles::ParticlesLoader>(*particles->path, base::OrEmpty(particles->atlasPath));
    }
  }
}

bool Scene2D::ScheduleParticlesCommand(Timeline& timeline, const CommandPtr& command) {
  auto particles = std::dynamic_pointer_cast<Cmd::Particles>(command);
  if (!particles) return false;
  const std::string particleID = "particle_" + base::NewGuid();
  const platform::Handle<Scene2D> self(this);
  timeline.AddEvent(particles->id, particles->startTime, [self, particles, particleID](float) {
    // Everything is looked up when the event fires, not when it is scheduled.
    Scene2D* s = self.Get();
    if (!s || !s->objects || s->objects->Contains(particleID)) return;
    auto bundle = s->resources ? s->resources->Get<Particles::ParticleBundle>(base::OrEmpty(particles->path),
                                                                              base::OrEmpty(particles->atlasPath))
                               : nullptr;
    // Tested before the object is made, so a bundle that is not there leaves no entry behind and a
    // replay can try again.
    if (!bundle) return;
    // Parented to the camera node like other scene objects. No AddObject command names this id, so
    // the next Begin destroys and erases the object.
    SceneObject& object = *s->objects->Set(particleID, std::make_unique<SceneObject>(particleID, s->cameraNode()));
    platform::Transform* layer = object.root->GetOrAdd(particles->layer);
    if (!layer) return;
    auto effect = bundle->Spawn(base::OrEmpty(particles->emitter), *layer, s->random);
    if (!effect) return;
    effect->SetX(particles->x);
    effect->SetY(particles->y);
    effect->SetScale(particles->scale);
    // Degrees to radians: 90 becomes about 1.57.
    effect->SetRotation(particles->rotation * Particles::kPi / 180);
    // The node takes ownership of the effect and the root takes the node, so the effect must be
    // set up before this move.
    object.root->AttachChild(
        std::make_unique<Scene2DNodes::ParticlesNodeInstance>(particleID, std::move(effect), particles->layer));
    // The new object is already counted: as the fifth in the table it gets order 5.
    object.order = static_cast<std::int32_t>(s->objects->size());
    s->UpdateDrawOrder();
  });
  return true;
}

}  // namespace Corvanta::Player::Scene2D
