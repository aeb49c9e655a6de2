// Object transitions: geometric ones (flip, pops) animate the object's root through its scale
// factor and offset; shader ones (fade, blur, wipe) show a textured imposter of the object with
// a transition material whose "_k" runs from 0 to 1 (1 to 0 for an out-transition).
#include <cmath>
#include <functional>

#include "platform/render/Shader.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/scene/Scene2D.h"
#include "player/scene/TransitionImposter.h"
#include "player/scene/TransitionShaders.h"

namespace Corvanta::Player::Scene2D {

namespace Cmd = Commands::Scene2D;
using Type = Cmd::ObjectTransition::Type;

namespace {

// Only the flip uses it, to turn a progress of 0 to 1 into a quarter turn for the sine.
constexpr float kPi = 3.1415927f;

}  // namespace

// The orthographic size is half the view height, so a SceneHeight of 1080 with a size of 5 gives
// 1080 / 10 = 108 pixels per unit. It is the inverse of the scale in SceneLayer::FitToCamera.
// Without a camera, or with a zero size, it returns 1 and so never divides by zero.
float Scene2D::ScenePixelsPerUnit() const {
  platform::Camera* camera = _mainCamera.Get();
  if (!camera || camera->orthographicSize == 0) return 1;
  return static_cast<float>(SceneHeight) / (2 * camera->orthographicSize);
}

// The shader lookup is cached by name, a failed one too, so a shader missing at the first call
// stays missing for this scene. Each call makes a new material, because every transition writes
// its own progress into it. Null means there is no such shader.
std::shared_ptr<platform::Material> Scene2D::CreateMaterial(const std::string& shaderName) {
  if (!shaders) shaders.emplace();
  auto it = shaders->find(shaderName);
  if (it == shaders->end()) it = shaders->emplace(shaderName, platform::Shader::Find(shaderName)).first;
  if (!it->second) return nullptr;
  return std::make_shared<platform::Material>(it->second);
}

// The direction factors already carry the progress, so the offset shrinks to 0 as they do. For a
// pop from the left with X = 300 and a width of 2 units at 108 pixels per unit, t = 0 gives -(300
// + 216) = -516 and t = 0.5 gives -258.
void Scene2D::PopObject(SceneObject& object, float dirX, float dirY, float offX, float offY) {
  platform::Bounds b;
  object.root->GetBounds(b);  // zero bounds when it shows nothing
  const float k = ScenePixelsPerUnit();
  const platform::Vector3 size = b.size();
  object.root->SetOffset((offX + k * size.x) * dirX, (offY + k * size.y) * dirY);
}

// Nothing changes on the object here; the work is put on the timeline and runs later. The
// callbacks therefore hold a handle and the object id, not pointers, and look both up at each run,
// so a scene or object that has gone by then is skipped.
void Scene2D::ScheduleTransition(Timeline& timeline, const std::shared_ptr<Cmd::ObjectTransition>& command) {
  const platform::Handle<Scene2D> self(this);
  const base::NullableString objectId = command->objectID;
  const base::NullableString tag = command->id;
  const bool out = command->outTransition;
  const float start = command->startTime;
  auto withObject = [self, objectId](auto f) {
    return [self, objectId, f](float t) {
      Scene2D* s = self.Get();
      if (!s) return;
      if (SceneObject* o = s->FindObject(objectId)) f(*s, *o, t);
    };
  };

  // Too short to animate: one event switches the visibility, and no lerp or imposter is made.
  if (command->time < 0.001f) {
    timeline.AddEvent(tag, start, withObject([out](Scene2D&, SceneObject& o, float) { o.root->SetVisible(!out); }));
    return;
  }

  using Function = std::function<void(Scene2D&, SceneObject&, float)>;
  Function transform;
  std::shared_ptr<platform::Material> material;
  switch (command->type) {
    case Type::Fade:
      material = std::make_shared<platform::Material>(_objectFadeShader);
      break;
    case Type::Blur:
      material = CreateMaterial(std::string(kObjectBlurShader));
      break;
    case Type::Flip:
      transform = [](Scene2D&, SceneObject& o, float t) {
        // The sine eases the width: t = 0 gives 0, 0.5 gives about 0.71 and 1 gives the full
        // width. The y factor is written back unchanged.
        o.root->SetScaleFactor(std::sin(std::fabs(t) * kPi / 2), o.root->scaleFactor().y);
      };
      break;
    case Type::PopBottom:
      transform = [](Scene2D& s, SceneObject& o, float t) { s.PopObject(o, 0, t - 1, 0, 0); };
      break;
    case Type::PopLeft:
      transform = [](Scene2D& s, SceneObject& o, float t) { s.PopObject(o, t - 1, 0, o.root->X(), 0); };
      break;
    case Type::PopRight:
      transform = [](Scene2D& s, SceneObject& o, float t) {
        // Mirrors the pop from the left: the distance is counted from the right edge of the scene,
        // and the factor falls from 1 to 0.
        s.PopObject(o, 1 - t, 0, static_cast<float>(SceneWidth) - o.root->X(), 0);
      };
      break;
    case Type::WipeBottom:
    case Type::WipeLeft:
    case Type::WipeRight:
      material = CreateMaterial(std::string(kObjectWipeShader));
      if (material) {
        const platform::Vector4 direction = command->type == Type::WipeBottom ? platform::Vector4{0, 1, 0, 0}
                                            : command->type == Type::WipeLeft ? platform::Vector4{1, 0, 0, 0}
                                                                              : platform::Vector4{-1, 0, 0, 0};
        material->SetVector("_direction", direction);
      }
      break;
    default:  // FadeIn, FadeOut and any other value
      break;
  }
  // Catches the types without a case of their own, and also a blur or wipe whose shader was not
  // found. From here on exactly one of transform and material is set.
  if (!transform && !material) material = std::make_shared<platform::Material>(_objectFadeShader);
  // An out-transition plays the same curve backwards: t = 0.25 becomes 0.75.
  const auto progress = [out](float t) { return out ? 1 - t : t; };

  if (transform) {
    // An in-transition may start on a hidden object, so it has to be shown before the lerp moves
    // it.
    timeline.AddEvent(tag, start, withObject([](Scene2D&, SceneObject& o, float) { o.root->SetVisible(true); }));
    timeline.AddLerp(tag, start, command->time,
                     withObject([transform, progress](Scene2D& s, SceneObject& o, float t) { transform(s, o, progress(t)); }),
                     0);
    // An out-transition hides the object only once the movement has ended; an in-transition leaves
    // it visible.
    if (out)
      timeline.AddEvent(tag, start + command->time,
                        withObject([](Scene2D&, SceneObject& o, float) { o.root->SetVisible(false); }));
    return;
  }

  const std::string id = base::OrEmpty(objectId);
  timeline.AddEvent(tag, start, withObject([material, id](Scene2D& s, SceneObject& o, float) {
                      // An imposter left by an earlier transition that still runs goes first, so
                      // an object has one at most.
                      if (o.imposter) o.imposter->Destroy();
                      o.imposter.reset();
                      // The order matters: the root is visible while the imposter is built from
                      // the object, then hidden so that the two are not shown together.
                      o.root->SetVisible(true);
                      o.imposter = std::make_unique<TransitionImposter>(id, o, material, s._imposterRenderCamera.Get());
                      o.root->SetVisible(false);
                    }));
  timeline.AddLerp(tag, start, command->time, withObject([progress](Scene2D&, SceneObject& o, float t) {
                     // The imposter may have gone in the meantime, for example through
                     // SceneObject::Destroy.
                     if (o.imposter) o.imposter->SetProgress(progress(t));
                   }),
                   0);
  timeline.AddEvent(tag, start + command->time, withObject([out](Scene2D&, SceneObject& o, float) {
                      // With no imposter left the visibility stays as it is.
                      if (!o.imposter) return;
                      o.imposter->Destroy();
                      o.imposter.reset();
                      // The start event hid the root, so an in-transition has to show it again;
                      // for an out-transition hidden is already the final state.
                      if (!out) o.root->SetVisible(true);
                    }));
}

}  // namespace Corvanta::Player::Scene2D
