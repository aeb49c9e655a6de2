// Scene2D as an engine module: the dispatch of Apply, the object commands' callbacks, object
// placement targets, instancing and tap handling.
//
// Every effect happens in a timeline callback, never in Apply, and writes absolute state
// (visibility, placement, colours, variables), so a jump that replays the state gives the same
// scene; FlipObject (a toggle) and the order taken from the object count are the exceptions the
// commands themselves ask for. Callbacks hold the scene by handle and find their object by id
// each time, so they do nothing once either is gone.
#include <algorithm>
#include <exception>

#include "base/Log.h"
#include "player/data/AssetCache.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/MissingDescription.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/AnimateObject.h"
#include "player/model/commands/Scene2D/CameraColor.h"
#include "player/model/commands/Scene2D/CameraFollow.h"
#include "player/model/commands/Scene2D/FlipObject.h"
#include "player/model/commands/Scene2D/FollowObject.h"
#include "player/model/commands/Scene2D/MoveCamera.h"
#include "player/model/commands/Scene2D/MoveObject.h"
#include "player/model/commands/Scene2D/MoveObjectID.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/commands/Scene2D/PushObjectFront.h"
#include "player/model/commands/Scene2D/RemoveObject.h"
#include "player/model/commands/Scene2D/SetObjectClickable.h"
#include "player/model/commands/Scene2D/SetObjectColor.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/commands/Scene2D/ShakeCamera.h"
#include "player/nodes/AnchorNode.h"
#include "player/nodes/NodeInstancing.h"
#include "player/scene/Scene2D.h"

namespace Corvanta::Player::Scene2D {

namespace Cmd = Commands::Scene2D;

namespace {

// Clamped like the saturation below, unlike the placement arithmetic in ScheduleMove, which may
// pass its ends.
platform::Color Lerp01(const platform::Color& a, const platform::Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Runs `f(scene, object)` when both still exist.
template <class F>
auto OnObject(platform::Handle<Scene2D> self, base::NullableString objectId, F f) {
  // The result takes one float, so it serves both AddEvent, where the callers ignore the value,
  // and AddLerp, where it is the progress. The id is held by value and looked up on each call.
  // Nothing is created here: an object must already be in the table, which Begin sees to for ids
  // named by AddObject commands.
  return [self, objectId = std::move(objectId), f = std::move(f)](float t) {
    Scene2D* scene = self.Get();
    if (!scene) return;
    if (SceneObject* object = scene->FindObject(objectId)) f(*scene, *object, t);
  };
}

}  // namespace

// Returns true when the command is of a kind the scene handles, which means its callbacks are
// scheduled, not that anything has changed yet. The type tests run in turn and the first match
// ends the search.
bool Scene2D::Apply(Timeline& timeline, const CommandPtr& command, const std::shared_ptr<AssetCache>& cache) {
  // Callbacks read resources when they fire, so they use the cache of the latest Apply rather than
  // the one current when they were scheduled.
  resources = cache;
  if (!layerDescriptions || !descriptions || !command) return false;
  const platform::Handle<Scene2D> self(this);
  const float start = command->startTime;

  if (auto add = std::dynamic_pointer_cast<Cmd::AddObject>(command)) {
    timeline.AddEvent(add->id, add->condition, start, OnObject(self, add->objectID, [add](Scene2D& s, SceneObject& o, float) {
                        NodeDescriptionPtr d = s.FindDescription(add->descriptionID);
                        // An unknown id still gets a description, so the rest of the callback runs
                        // as usual.
                        if (!d) d = std::make_shared<MissingDescription>(add->descriptionID);
                        // Compares pointers, not contents. The same record keeps the nodes already
                        // built, while another one, including the MissingDescription made afresh
                        // on each run, has the old nodes destroyed first.
                        if (d != o.description) {
                          o.Destroy();
                          o.description = d;
                        }
                        o.root->SetVisible(true);
                        o.root->ResetTransform();
                        // Matches the transform reset above. Timed moves start from lastPlacement
                        // and not from the node's position, so the two must be reset together.
                        o.lastPlacement = Placement{};
                        // The order is the size of the table: with five objects it becomes 5,
                        // whatever it was before. UpdateDrawOrder has to follow for the change to
                        // take effect.
                        o.order = static_cast<std::int32_t>(s.objects->size());
                        s.UpdateDrawOrder();
                        // Cleared before the nodes are built, so values from an earlier
                        // SetObjectVars do not leak into the newly added object. The SetObjectVars
                        // commands that come later on the timeline fill it again.
                        o.variables.clear();
                        s.InstantiateDescription(s.resources.get(), o.description, *o.root, o.variables);
                        UpdateZORder(*o.root, s._objectZSpacing);
                        // Both the current and the start values go back to white and full
                        // saturation. If only the current ones did, the next timed SetObjectColor
                        // would begin from the old colour.
                        o.color = o.startColor = platform::Color::White();
                        o.saturation = o.startSaturation = 1;
                        s.ApplyObjectColor(o);
                        o.root->SetVariables(o.variables);
                        // An object added again does not react to taps until a SetObjectClickable
                        // command gives it a target.
                        o.clickTarget = std::nullopt;
                      }));
    return true;
  }

  if (auto vars = std::dynamic_pointer_cast<Cmd::SetObjectVars>(command)) {
    // New values are merged over those the object has, so keys the command does not name keep
    // their value: a=1, b=2 with a new b=3 gives a=1, b=3.
    timeline.AddEvent(vars->id, start, OnObject(self, vars->objectID, [vars](Scene2D& s, SceneObject& o, float) {
                        if (vars->variables)
                          for (const auto& [key, value] : *vars->variables) o.variables.Set(key, value);
                        o.root->SetVariables(o.variables);
                        // The description is instantiated again because its nodes can depend on
                        // the variables. Z order and colour come after it, so that they also reach
                        // nodes made by this call.
                        s.InstantiateDescription(s.resources.get(), o.description, *o.root, o.variables);
                        UpdateZORder(*o.root, s._objectZSpacing);
                        s.ApplyObjectColor(o);
                      }));
    return true;
  }

  if (auto remove = std::dynamic_pointer_cast<Cmd::RemoveObject>(command)) {
    // Only hides the object. It stays in the table with its nodes, so it can still be found as a
    // target, and a later AddObject can show it again.
    timeline.AddEvent(remove->id, start,
                      OnObject(self, remove->objectID, [](Scene2D&, SceneObject& o, float) { o.root->SetVisible(false); }));
    return true;
  }

  if (auto move = std::dynamic_pointer_cast<Cmd::MoveObject>(command)) {
    ScheduleMove(timeline, move);
    return true;
  }

  if (auto follow = std::dynamic_pointer_cast<Cmd::FollowObject>(command)) {
    // Serves only to pass the id and anchor to ResolveObjectTarget on each call; it is not
    // scheduled itself.
    auto target = std::make_shared<Cmd::MoveObjectID>();
    target->targetID = follow->targetID;
    target->anchor = follow->anchor;
    timeline.AddLerp(follow->id, start, follow->time,
                     OnObject(self, follow->objectID, [target](Scene2D& s, SceneObject& o, float) {
                       const Placement p = s.ResolveObjectTarget(*target);
                       o.root->SetPosition({p.x, p.y});
                       o.root->SetScale(p.scale);
                       // Stored on each call, so a move after the follow starts from the place
                       // where the follow left the object.
                       o.lastPlacement = p;
                     }),
                     1);
    return true;
  }

  if (auto flip = std::dynamic_pointer_cast<Cmd::FlipObject>(command)) {
    timeline.AddEvent(flip->id, start, OnObject(self, flip->objectID, [](Scene2D&, SceneObject& o, float) {
                        // Flips relative to the current state, so two of these commands on one
                        // object cancel out.
                        o.root->SetFlipX(!o.root->FlipX());
                      }));
    return true;
  }

  if (auto push = std::dynamic_pointer_cast<Cmd::PushObjectFront>(command)) {
    timeline.AddEvent(push->id, start, OnObject(self, push->objectID, [](Scene2D& s, SceneObject& o, float) {
                        o.order = static_cast<std::int32_t>(s.objects->size());
                        s.UpdateDrawOrder();
                      }));
    return true;
  }

  if (auto color = std::dynamic_pointer_cast<Cmd::SetObjectColor>(command)) {
    // Alpha is fixed at 1, so a fade also brings an object's alpha to 1.
    const platform::Color c{color->r, color->g, color->b, 1};
    const float saturation = color->saturation;
    if (color->time <= 0.001f) {
      timeline.AddEvent(color->id, start, OnObject(self, color->objectID, [c, saturation](Scene2D& s, SceneObject& o, float) {
                          o.color = o.startColor = c;
                          o.saturation = o.startSaturation = saturation;
                          s.ApplyObjectColor(o);
                        }));
    } else {
      timeline.AddLerp(color->id, start, color->time,
                       OnObject(self, color->objectID, [c, saturation](Scene2D& s, SceneObject& o, float t) {
                         // Blends from startColor, which stays fixed during the fade. From a start
                         // red of 1 to 0, t = 0.5 gives 0.5 however many calls came before;
                         // blending from o.color would add up from call to call.
                         o.color = Lerp01(o.startColor, c, t);
                         o.saturation = Lerp01(o.startSaturation, saturation, t);
                         s.ApplyObjectColor(o);
                       }));
      // Makes the target the start of the next fade, once this one is over.
      timeline.AddEvent(std::nullopt, start + color->time,
                        OnObject(self, color->objectID, [c, saturation](Scene2D&, SceneObject& o, float) {
                          o.startColor = c;
                          o.startSaturation = saturation;
                        }));
    }
    return true;
  }

  if (auto transition = std::dynamic_pointer_cast<Cmd::ObjectTransition>(command)) {
    ScheduleTransition(timeline, transition);
    return true;
  }

  if (auto animate = std::dynamic_pointer_cast<Cmd::AnimateObject>(command)) {
    const base::NullableString animation = animate->animation;
    if (animate->time <= 0.001f) {
      timeline.AddEvent(animate->id, start, OnObject(self, animate->objectID, [animation](Scene2D&, SceneObject& o, float) {
                          // With no duration there is no progress to pass, so Animate gets -1
                          // instead of t.
                          o.root->Animate(animation, -1);
                        }));
    } else {
      timeline.AddLerp(animate->id, start, animate->time,
                       OnObject(self, animate->objectID,
                                [animation](Scene2D&, SceneObject& o, float t) { o.root->Animate(animation, t); }));
    }
    return true;
  }

  if (auto clickable = std::dynamic_pointer_cast<Cmd::SetObjectClickable>(command)) {
    const base::NullableString next = clickable->nextID;
    timeline.AddEvent(clickable->id, start, OnObject(self, clickable->objectID, [next](Scene2D&, SceneObject& o, float) {
                        // A null nextID makes the object unclickable, since OnInput passes over
                        // objects that have no clickTarget.
                        o.clickTarget = next;
                      }));
    return true;
  }

  if (ScheduleCameraCommand(timeline, command)) return true;

  // The particle and video commands are tried here, after every other scene command.
  if (ScheduleParticlesCommand(timeline, command)) return true;
  if (ScheduleVideoCommand(timeline, command)) return true;
  return false;
}

// A timed move is a lerp plus an end event. The lerp reads lastPlacement as its start and leaves
// it alone; the event then stores the target there for the next move. A move of at most 0.001 does
// both in one event.
void Scene2D::ScheduleMove(Timeline& timeline, const std::shared_ptr<Commands::Scene2D::MoveObject>& move) {
  const platform::Handle<Scene2D> self(this);
  if (move->time <= 0.001f) {
    timeline.AddEvent(move->id, move->startTime, OnObject(self, move->objectID, [move](Scene2D& s, SceneObject& o, float) {
                        const Placement p = s.ResolveObjectTarget(*move);
                        o.root->SetPosition({p.x, p.y});
                        o.root->SetScale(p.scale);
                        o.lastPlacement = p;
                      }));
    return;
  }
  timeline.AddLerp(move->id, move->startTime, move->time, move->easing,
                   OnObject(self, move->objectID, [move](Scene2D& s, SceneObject& o, float t) {
                     // Not clamped: an easing that overshoots moves past the target.
                     if (!o.lastPlacement) return;
                     const Placement from = *o.lastPlacement;
                     // Resolved on each call, so the path bends towards a target that moves. From
                     // x = 100 to 300, t = 0.5 gives 200; if the target has gone on to 400 by
                     // then, the same t gives 250.
                     const Placement to = s.ResolveObjectTarget(*move);
                     o.root->SetPosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
                     o.root->SetScale(from.scale + (to.scale - from.scale) * t);
                   }),
                   0);
  timeline.AddEvent(std::nullopt, move->startTime + move->time,
                    OnObject(self, move->objectID, [move](Scene2D& s, SceneObject& o, float) {
                      // Stores the target and not the position of the node, and moves nothing
                      // itself.
                      o.lastPlacement = s.ResolveObjectTarget(*move);
                    }));
}

// The counterpart of ResolveCameraTarget for objects, without the shift by half the scene size, as
// objects are placed by their own position. A target that is not in the table gives a default
// Placement.
Placement Scene2D::ResolveObjectTarget(const Command& command) {
  if (auto* xy = dynamic_cast<const Cmd::MoveObjectXY*>(&command)) return {xy->x, xy->y, xy->scale};
  auto* byId = dynamic_cast<const Cmd::MoveObjectID*>(&command);
  if (!byId) return {};
  SceneObject* target = FindObject(byId->targetID);
  if (!target) return {};
  ObjectRootNode& root = *target->root;
  if (auto* anchor = dynamic_cast<Scene2DNodes::AnchorNodeInstance*>(root.FindNode(byId->anchor))) {
    Scene2DNodes::TransformNodeInstance* camera = root.parent();
    if (platform::Transform* t = camera ? camera->FindLayerTransform(anchor->AnchorLayer()) : nullptr) {
      const platform::Vector2 a = anchor->AnchorPosition();
      // An anchor position has to be taken into the space of its layer under the camera node.
      // Otherwise the camera's current offset and zoom would end up in the object's placement.
      const platform::Vector3 p = t->InverseTransformPoint({a.x, a.y, 0});
      return {p.x, p.y, root.Scale() * anchor->Scale()};
    }
  }
  // Used when the target has no anchor of that name, or when the anchor's layer is not found under
  // the camera node.
  const platform::Vector2 p = root.Position();
  return {p.x, p.y, root.Scale()};
}

void Scene2D::InstantiateDescription(IAssetSource* source, const NodeDescriptionPtr& description,
                                     Scene2DNodes::TransformNodeInstance& parent,
                                     const Scene2DNodes::NodeVariables& variables) {
  Scene2DNodes::NodeInstancing::InstantiateDescription(source, description, parent, variables);
}

// Returns true only when a tap hit a visible object with a click target and was used for a jump.
// False leaves the tap unused.
bool Scene2D::OnInput(int x, int y, int, int) {
  if (!objects) return false;
  platform::Camera* camera = _mainCamera.Get();
  SceneObject* chosen = nullptr;
  for (auto& [id, object] : *objects) {
    if (!object->IsVisible() || !object->clickTarget) continue;
    // The try is inside the loop, so an object whose hit test throws is logged and the search goes
    // on with the next one.
    try {
      if (!camera) break;
      const platform::Vector3 w = camera->ScreenToWorldPoint({static_cast<float>(x), static_cast<float>(y), 0});
      if (object->root->HitTest({w.x, w.y})) {
        // The first hit in the order of the table ends the search.
        chosen = object.get();
        break;
      }
    } catch (const std::exception& e) {
      base::LogWarning("Scene2D: hit test of " + id + ": " + e.what());
    }
  }
  if (!chosen) return false;
  // Copied first, because the next line clears the original. The object is not used after JumpTo.
  const base::NullableString target = chosen->clickTarget;
  chosen->clickTarget = std::nullopt;  // a click is used once
  Engine::JumpTo(target, true);
  return true;
}

}  // namespace Corvanta::Player::Scene2D
