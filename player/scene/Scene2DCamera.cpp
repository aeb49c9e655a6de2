/*
 * Turns camera commands into timeline callbacks that place and scale the camera node, shake its
 * layers or tint layers by name. ResolveCameraTarget works out an offset and a scale from a
 * command, and SetCameraView turns them into the node's transform. cameraState is the placement a
 * timed move starts from: the lerp only reads it, and a separate event at the end of the move
 * stores the target there. Layer colours work the same way with startColor and startSaturation.
 * The callbacks reach the scene through a handle, so they do nothing once it is gone.
 */
#include "player/scene/Scene2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "player/engine/Timeline.h"
#include "player/model/commands/Scene2D/CameraColor.h"
#include "player/model/commands/Scene2D/CameraFollow.h"
#include "player/model/commands/Scene2D/MoveCamera.h"
#include "player/model/commands/Scene2D/MoveCameraID.h"
#include "player/model/commands/Scene2D/MoveCameraXY.h"
#include "player/model/commands/Scene2D/ShakeCamera.h"
#include "player/nodes/AnchorNode.h"

namespace Corvanta::Player::Scene2D {

namespace Cmd = Commands::Scene2D;
using Scene2DNodes::TransformNodeInstance;

namespace {

// Scales below the smallest positive float (zero, negative) place nothing.
constexpr float kSmallestScale = std::numeric_limits<float>::denorm_min();

// t is clamped, so a colour stays between its two ends: red from 1 to 0 gives 0.75 at t = 0.25,
// and t = 1.2 counts as 1.
platform::Color Lerp01(const platform::Color& a, const platform::Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

bool Names(const base::NullableList<base::NullableString>& names, const std::string& name) {
  // A null list names no layer, and null entries match nothing.
  if (!names) return false;
  return std::any_of(names->begin(), names->end(), [&](const base::NullableString& n) { return n && *n == name; });
}

}  // namespace

// ---- 4. The camera --------------------------------------------------------------------------

void Scene2D::SetCameraView(float x, float y, float s) {
  if (s < kSmallestScale || !cameraNode_) return;
  const float w = static_cast<float>(SceneWidth);
  const float h = static_cast<float>(SceneHeight);
  // Puts scene point (x + w/2, y + h/2) in the middle of the view. With w = 1000, s = 2 and x =
  // 100 the node goes to -500 - 200 = -700, and point 600 lands at -700 + 600 * 2 = 500.
  cameraNode_->SetPosition({(1 - s) / 2 * w - x * s, (1 - s) / 2 * h - y * s});
  cameraNode_->SetScale(s);
}

void Scene2D::LerpCameraView(float x0, float y0, float s0, float x1, float y1, float s1, float t) {
  if (s0 < kSmallestScale || s1 < kSmallestScale) return;
  // Nearly equal scales are blended linearly, because the formula below divides by s1 - s0.
  if (std::fabs(s0 - s1) < 0.01f) {
    SetCameraView(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, s0 + (s1 - s0) * t);
    return;
  }
  const float l0 = std::log10(s0);
  const float l1 = std::log10(s1);
  // The scale moves evenly in its logarithm, so equal steps of t multiply it by equal factors. d
  // runs the same path backwards, and u, taken from it, keeps x * s linear in s. From scale 1 to 4
  // at t = 0.5, s and d are both 2 and u = (4 - 2) / 3, about 0.67.
  const float s = std::pow(10.0f, l0 + (l1 - l0) * t);
  const float d = std::pow(10.0f, l1 + (l0 - l1) * t);
  const float u = (s1 - d) / (s1 - s0);
  SetCameraView(x0 + (x1 - x0) * u, y0 + (y1 - y0) * u, s);
}

// Looks the target up afresh at each call, so a timed move tracks an object that is itself moving.
// An id that finds no object gives a default Placement.
Placement Scene2D::ResolveCameraTarget(const Command& command) {
  if (auto* xy = dynamic_cast<const Cmd::MoveCameraXY*>(&command)) return {xy->x, xy->y, xy->scale};
  auto* byId = dynamic_cast<const Cmd::MoveCameraID*>(&command);
  if (!byId) return {};
  SceneObject* target = FindObject(byId->targetID);
  if (!target) return {};
  ObjectRootNode& root = *target->root;
  const float halfW = static_cast<float>(SceneWidth) * 0.5f;
  const float halfH = static_cast<float>(SceneHeight) * 0.5f;
  if (auto* anchor = dynamic_cast<Scene2DNodes::AnchorNodeInstance*>(root.FindNode(byId->anchor))) {
    TransformNodeInstance* camera = root.parent();
    platform::Transform* t = camera ? camera->FindLayerTransform(anchor->AnchorLayer()) : nullptr;
    if (t) {
      const platform::Vector2 a = anchor->AnchorPosition();
      // The anchor's position is taken into its layer's own space, and the division by lossyScale
      // takes the layer's current scale out of the anchor's. fabs keeps the result positive when
      // either is mirrored.
      const platform::Vector3 p = t->InverseTransformPoint({a.x, a.y, 0});
      return {p.x - halfW, p.y - halfH, std::fabs(anchor->AnchorScale() / t->lossyScale().x)};
    }
  }
  // With no such anchor or layer, the object's root is the target. Half the scene size comes off
  // because SetCameraView centres on x + w/2, so the object ends up in the middle.
  const platform::Vector2 p = root.Position();
  return {p.x - halfW, p.y - halfH, root.Scale()};
}

bool Scene2D::ScheduleCameraCommand(Timeline& timeline, const CommandPtr& command) {
  const platform::Handle<Scene2D> self(this);

  if (auto move = std::dynamic_pointer_cast<Cmd::MoveCamera>(command)) {
    if (move->time <= 0.001f) {
      timeline.AddEvent(move->id, move->startTime, [self, move](float) {
        if (Scene2D* s = self.Get()) {
          const Placement target = s->ResolveCameraTarget(*move);
          s->SetCameraView(target);
          s->cameraState = target;
        }
      });
    } else {
      const std::int32_t order = std::dynamic_pointer_cast<Cmd::MoveCameraID>(move) ? 16 : 0;
      timeline.AddLerp(move->id, move->startTime, move->time, move->easing,
                       [self, move](float t) {
                         if (Scene2D* s = self.Get()) s->LerpCameraView(s->cameraState, s->ResolveCameraTarget(*move), t);
                       },
                       order);
      // The end is stored only here: writing cameraState during the lerp would shift its starting
      // point on each call.
      timeline.AddEvent(std::nullopt, move->startTime + move->time, [self, move](float) {
        if (Scene2D* s = self.Get()) s->cameraState = s->ResolveCameraTarget(*move);
      });
    }
    return true;
  }

  if (auto follow = std::dynamic_pointer_cast<Cmd::CameraFollow>(command)) {
    // This command is never scheduled; it only carries the id and anchor to ResolveCameraTarget.
    auto target = std::make_shared<Cmd::MoveCameraID>();
    target->targetID = follow->targetID;
    target->anchor = follow->anchor;
    timeline.AddLerp(follow->id, follow->startTime, follow->time,
                     [self, target](float) {
                       if (Scene2D* s = self.Get()) {
                         const Placement p = s->ResolveCameraTarget(*target);
                         s->SetCameraView(p);
                         s->cameraState = p;
                       }
                     },
                     16);
    return true;
  }

  if (auto shake = std::dynamic_pointer_cast<Cmd::ShakeCamera>(command)) {
    timeline.AddLerp(shake->id, shake->startTime, shake->time,
                     [self, shake](float t) {
                       Scene2D* s = self.Get();
                       if (!s || !s->cameraNode_) return;
                       // A new random offset is drawn on each call and fades with 1 - t: an
                       // amountX of 20 allows up to 20 either way at the start, 5 at t = 0.75 and
                       // none at t = 1. cameraState is not touched.
                       const float rx = s->random.Range(-shake->amountX, shake->amountX);
                       const float ry = s->random.Range(-shake->amountY, shake->amountY);
                       s->cameraNode_->ShakeLayers(shake->layers, (1 - t) * rx, (1 - t) * ry);
                     },
                     17);
    return true;
  }

  if (auto color = std::dynamic_pointer_cast<Cmd::CameraColor>(command)) {
    const platform::Color c{color->r, color->g, color->b, 1};
    if (color->time <= 0.001f) {
      timeline.AddEvent(color->id, color->startTime, [self, color, c](float) {
        Scene2D* s = self.Get();
        if (!s) return;
        for (auto& layer : *s->layers_) {
          if (!Names(color->layers, layer->Name)) continue;
          // The start values are set too, so a later fade begins from this colour.
          layer->color = layer->startColor = c;
          layer->saturation = layer->startSaturation = color->saturation;
          s->ApplyLayerColor(*layer);
        }
      });
    } else {
      timeline.AddLerp(color->id, color->startTime, color->time, [self, color, c](float t) {
        Scene2D* s = self.Get();
        if (!s) return;
        for (auto& layer : *s->layers_) {
          if (!Names(color->layers, layer->Name)) continue;
          layer->color = Lerp01(layer->startColor, c, t);
          layer->saturation = Lerp01(layer->startSaturation, color->saturation, t);
          s->ApplyLayerColor(*layer);
        }
      });
      timeline.AddEvent(std::nullopt, color->startTime + color->time, [self, color, c](float) {
        Scene2D* s = self.Get();
        if (!s) return;
        for (auto& layer : *s->layers_) {
          if (!Names(color->layers, layer->Name)) continue;
          layer->startColor = c;
          layer->startSaturation = color->saturation;
        }
      });
    }
    return true;
  }
  return false;
}

}  // namespace Corvanta::Player::Scene2D
