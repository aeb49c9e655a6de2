#pragma once
// The live particles of an effect, in order, in one vector. Particles that die first stand
// first, so the list keeps a start offset: dropping dead ones from the front moves nothing, and
// only survivors behind a gap are moved down. New particles go to the back; when the back is
// full the live range moves to the front before the vector would grow, so a steady effect
// never allocates.
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "player/nodes/particles/Particle.h"

namespace Corvanta::Player::Particles {

class ParticleList {
 public:
  std::size_t size() const { return items_.size() - head_; }
  bool empty() const { return size() == 0; }
  Particle& operator[](std::size_t i) { return items_[head_ + i]; }
  const Particle& operator[](std::size_t i) const { return items_[head_ + i]; }
  Particle* data() { return items_.data() + head_; }
  const Particle* data() const { return items_.data() + head_; }
  std::span<const Particle> View() const { return {data(), size()}; }
  Particle* begin() { return data(); }
  Particle* end() { return items_.data() + items_.size(); }
  const Particle* begin() const { return data(); }
  const Particle* end() const { return items_.data() + items_.size(); }

  void push_back(const Particle& p) {
    if (items_.size() == items_.capacity() && head_ > 0) MoveToFront();
    items_.push_back(p);
  }

  // Keeps the particles [first, first + count) of the list (indices as above) and drops the
  // rest; what stands before `first` is dropped without moving anything.
  void Keep(std::size_t first, std::size_t count) {
    head_ += first;
    items_.resize(head_ + count);
  }

 private:
  void MoveToFront() {
    const std::size_t n = size();
    std::memmove(static_cast<void*>(items_.data()), items_.data() + head_, n * sizeof(Particle));
    items_.resize(n);
    head_ = 0;
  }

  std::vector<Particle> items_;
  std::size_t head_ = 0;
};

}  // namespace Corvanta::Player::Particles
