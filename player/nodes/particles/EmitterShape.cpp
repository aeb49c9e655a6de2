/*
 * Computes the start position and leaving direction of each new particle. Prepare has to run
 * before every burst, because it resets the running offset that Place advances for a uniform ring;
 * the other shapes keep nothing between particles. Particle::Init reads the position and rotation
 * written here, so Place comes before it.
 */
#include "player/nodes/particles/EmitterShape.h"

#include <math.h>

#include "player/nodes/particles/Particle.h"

namespace Corvanta::Player::Particles {

EmitterShape::EmitterShape(const Core& core) : params_(core.params) {
  const std::string& type = base::OrEmpty(core.type);
  if (type == "box") kind_ = Kind::Box;
  else if (type == "circle") kind_ = Kind::Circle;
  else if (type == "ring") kind_ = Kind::Ring;
}

void EmitterShape::Prepare(std::int32_t count) {
  if (kind_ != Kind::Ring) return;
  const float angle = params_.angle;
  // An angle within 0.1 radians of a full turn counts as a full circle.
  if (kTwoPi - angle >= 0.1f) {
    // A partial arc: from one end to the other.
    nextOffset_ = -angle / 2;
    // An angle of pi with 5 particles runs from -pi/2 in steps of pi/4 and ends at pi/2. A single
    // particle gets step 0, which avoids dividing by zero.
    offsetStep_ = count > 1 ? angle / static_cast<float>(count - 1) : 0;
  } else {
    // A full circle: evenly around, the last particle one step short of the first.
    nextOffset_ = angle;
    offsetStep_ = count > 0 ? angle / static_cast<float>(count) : 0;
  }
}

void EmitterShape::Place(Vec2 at, float theta, Particle& p, Scene2DNodes::RandomSource& rnd) {
  switch (kind_) {
    case Kind::Box: {
      const float u = rnd.Range(-params_.width, params_.width) * 0.5f;
      const float v = rnd.Range(-params_.height, params_.height) * 0.5f;
      const float c = cosf(theta), s = sinf(theta);
      p.position = {at.x + (u * c - v * s), at.y + (u * s + v * c)};
      // Radial particles leave along the line from the centre through their own point.
      p.rotation = params_.radial ? theta + atan2f(v, u) : theta;
      break;
    }
    case Kind::Circle: {
      // An angle of about zero means the whole circle, not a single direction.
      const float spread = fabsf(params_.angle) < 0.001f ? rnd.Range(-kPi, kPi)
                                                         : rnd.Range(-params_.angle, params_.angle) * 0.5f;
      const float phi = theta + spread;
      p.position = at;
      if (params_.radius > 0.001f) {
        // Even in radius, not in area, so particles stand denser near the centre.
        const float r = rnd.Range(0.0f, params_.radius);
        p.position = {at.x + r * cosf(phi), at.y + r * sinf(phi)};
      }
      p.rotation = params_.radial ? phi : theta;
      break;
    }
    case Kind::Ring: {
      float offset;
      if (params_.uniform) {
        offset = nextOffset_;
        nextOffset_ += offsetStep_;
      } else {
        offset = rnd.Range(-params_.angle, params_.angle) * 0.5f;
      }
      const float phi = theta + offset;
      p.position = {at.x + params_.radius * cosf(phi), at.y + params_.radius * sinf(phi)};
      p.rotation = params_.radial ? phi : theta;
      break;
    }
    case Kind::None:
      break;
  }
}

}  // namespace Corvanta::Player::Particles
