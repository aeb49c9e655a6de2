/*
 * Plays animations on numbered tracks and writes the resulting pose into a skeleton. Each track
 * holds its newest entry, which links through mixingFrom_ to the entries it is fading out from.
 * Update advances the times and cuts off finished mixes; Apply then puts everything the entries
 * key back to the setup pose and lays the tracks over each other in index order. Animations cut
 * from a chain wait in dropped_, so that the next Apply can still undo what they had set.
 */
#include "player/nodes/spine/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "player/nodes/spine/SpineMath.h"

namespace Corvanta::Player::Spine {

float TrackEntry::AnimationTime() const {
  float duration = animation_->duration;
  // With a duration of 1.5 a track time of 4 loops to 1.0 and otherwise holds at 1.5. A looping
  // entry at exactly 1.5 is back at 0, and a duration of 0 must not reach fmod, which would give
  // NaN.
  if (loop) return duration > 0 ? std::fmod(trackTime, duration) : 0.0f;
  return std::min(trackTime, duration);
}

float TrackEntry::MixPercent() const {
  // An entry with nothing to fade from, or with no mix duration, counts as fully in. Its older
  // entries then get weight 0 in Apply until Update drops them.
  if (!mixingFrom_ || mixDuration <= 0) return 1;
  return std::min(1.0f, mixTime / mixDuration);
}

// The pose a track starts from, for mixing.
struct AnimationState::Base {
  std::vector<float> bones;  // 7 per bone: x, y, rotation, scaleX, scaleY, shearX, shearY
  std::vector<float> slots;  // 8 per slot: colour, dark colour
  std::vector<std::vector<float>> deforms;
  // Rotation change of the entry applied last, per bone: the next entry's change is taken
  // within half a turn of it, so that a mix between two rotations goes the shorter way.
  std::vector<float> turn;
  std::vector<char> turned;
};

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  const Animation* animation = data_->FindAnimation(name);
  if (!animation) throw std::invalid_argument("Animation not found: " + name);
  return SetAnimation(track, animation, loop);
}

// The entry keeps the animation pointer without owning it, and dropped_ may hold it after the
// entry is gone, so the animation must stay alive until an Apply has run after that.
std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
  if (!animation) throw std::invalid_argument("No animation");
  if (track < 0 || track >= kMaxTracks) {
    throw std::invalid_argument("Track index out of range: " + std::to_string(track));
  }
  // Setting track 3 first leaves tracks 0 to 2 null, which is why the loops over tracks_ skip
  // empty ones.
  if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
  auto entry = std::make_shared<TrackEntry>();
  entry->animation_ = animation;
  entry->track_ = track;
  entry->loop = loop;
  // The entry playing so far becomes the one to fade from, together with its own chain; on an
  // empty track this is null and the new entry is fully in at once.
  entry->mixingFrom_ = std::move(tracks_[track]);
  // A long chain of interrupted mixes keeps only its newest few.
  int depth = 0;
  for (TrackEntry* e = entry.get(); e; e = e->mixingFrom_.get()) {
    // The new entry counts as 1, so a chain holds at most eight entries and whatever hangs below
    // the eighth is dropped.
    if (++depth == 8 && e->mixingFrom_) {
      Drop(e->mixingFrom_);
      break;
    }
  }
  tracks_[track] = entry;
  return entry;
}

// Records the animation of each entry in the chain before releasing it, since the values they
// keyed would otherwise stay on the skeleton if no remaining entry keys them.
void AnimationState::Drop(std::shared_ptr<TrackEntry>& from) {
  for (TrackEntry* e = from.get(); e; e = e->mixingFrom_.get()) dropped_.push_back(e->animation_);
  from.reset();
}

// Nothing is added to dropped_ here or in ClearTrack, so the skeleton keeps the values these
// entries set last until something else resets them.
void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::ClearTrack(int track) {
  if (track >= 0 && track < static_cast<int>(tracks_.size())) tracks_[track].reset();
}

std::vector<std::shared_ptr<TrackEntry>> AnimationState::Tracks() const {
  std::vector<std::shared_ptr<TrackEntry>> out;
  for (const auto& t : tracks_) {
    if (t) out.push_back(t);
  }
  return out;
}

std::shared_ptr<TrackEntry> AnimationState::Current(int track) const {
  return track >= 0 && track < static_cast<int>(tracks_.size()) ? tracks_[track] : nullptr;
}

void AnimationState::Update(float delta) {
  float d = delta * timeScale;
  for (auto& current : tracks_) {
    if (!current) continue;
    // Outgoing entries keep playing while they fade. The mix runs on the state's time scale alone:
    // with delta 0.1, state scale 2 and entry scale 0.5, trackTime grows by 0.1 but mixTime by
    // 0.2.
    for (TrackEntry* e = current.get(); e; e = e->mixingFrom_.get()) {
      e->trackTime += d * e->timeScale;
      if (e->mixingFrom_) e->mixTime += d;
    }
    // Starts from the newest entry, because a finished mix hides everything older than itself. The
    // drop takes the whole rest of the chain, so there is nothing left to walk.
    for (TrackEntry* e = current.get(); e; e = e->mixingFrom_.get()) {
      if (e->mixingFrom_ && e->MixPercent() >= 1) {
        Drop(e->mixingFrom_);
        break;
      }
    }
  }
}

// Restores the setup pose only for what the animation has timelines for, whether or not a frame
// has been reached yet, so values set by other code on unkeyed bones and slots survive.
void AnimationState::ResetKeyed(const Animation& animation, Skeleton& skeleton) const {
  auto& bones = skeleton.Bones();
  auto& slots = skeleton.Slots();
  for (const Timeline& tl : animation.timelines) {
    if (tl.IsBoneTimeline()) {
      Bone& b = bones[tl.target];
      const BoneData& d = *b.data;
      switch (tl.type) {
        case TimelineType::Rotate: b.rotation = d.rotation; break;
        case TimelineType::Translate: b.x = d.x; b.y = d.y; break;
        case TimelineType::TranslateX: b.x = d.x; break;
        case TimelineType::TranslateY: b.y = d.y; break;
        case TimelineType::Scale: b.scaleX = d.scaleX; b.scaleY = d.scaleY; break;
        case TimelineType::ScaleX: b.scaleX = d.scaleX; break;
        case TimelineType::ScaleY: b.scaleY = d.scaleY; break;
        case TimelineType::Shear: b.shearX = d.shearX; b.shearY = d.shearY; break;
        case TimelineType::ShearX: b.shearX = d.shearX; break;
        case TimelineType::ShearY: b.shearY = d.shearY; break;
        default: break;
      }
      continue;
    }
    switch (tl.type) {
      case TimelineType::Rgba:
      case TimelineType::Rgb:
      case TimelineType::Alpha:
        // The whole colour is restored even when the timeline keys only rgb or only alpha.
        slots[tl.target].color = slots[tl.target].data->color;
        break;
      case TimelineType::Rgba2:
      case TimelineType::Rgb2:
        slots[tl.target].color = slots[tl.target].data->color;
        slots[tl.target].dark = slots[tl.target].data->dark;
        break;
      case TimelineType::Attachment: {
        const std::string& name = slots[tl.target].data->attachmentName;
        slots[tl.target].SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(tl.target, name));
        break;
      }
      case TimelineType::Deform:
        // An empty deform stands for no offsets; ApplyEntry sizes it again when a deform timeline
        // applies.
        slots[tl.target].deform.clear();
        break;
      case TimelineType::DrawOrder: {
        auto& order = skeleton.DrawOrder();
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        break;
      }
      default:
        break;
    }
  }
}

namespace {

// value from `base` towards `target` by weight; weight 1 (no base) sets it exactly.
inline void Mix(float& value, float target, float weight, const float* base) {
  // With a base, each entry adds its weighted share of the change from that base. Base 10 with
  // targets 30 at 0.75 and 20 at 0.25 gives 10 + 15 + 2.5 = 27.5, the weighted average. An entry
  // that does not key the value leaves its share at the base.
  if (!base) {
    value = target;
  } else {
    value += (target - *base) * weight;
  }
}

}  // namespace

// A null base means a lone entry: keyed values are set outright and the weight is ignored.
// Otherwise the skeleton must already hold the base pose, as the entries add to it in place. The
// discrete flag decides whether attachments and draw order are touched.
void AnimationState::ApplyEntry(const TrackEntry& entry, float weight, bool discrete, Base* base,
                                Skeleton& skeleton) {
  auto& bones = skeleton.Bones();
  auto& slots = skeleton.Slots();
  float time = entry.AnimationTime();
  for (const Timeline& tl : entry.GetAnimation().timelines) {
    if (tl.IsBoneTimeline()) {
      // Sample writes one float per channel, so a bone timeline may have two channels at most.
      // Before its first frame it leaves the bone alone.
      float v[2];
      if (!tl.curve.Sample(time, v)) continue;
      Bone& b = bones[tl.target];
      const BoneData& d = *b.data;
      const float* bb = base ? &base->bones[static_cast<size_t>(tl.target) * 7] : nullptr;
      auto at = [&](int i) { return bb ? bb + i : nullptr; };
      switch (tl.type) {
        case TimelineType::Rotate: {
          float target = d.rotation + v[0];
          if (!bb) {
            b.rotation = target;
            break;
          }
          size_t i = static_cast<size_t>(tl.target);
          float change = WrapDegrees(target - bb[2]);
          // With base 0, an older entry at 170 and a newer one at -170, the newer change becomes
          // 170 + 20 = 190. Half of each gives 180, where plain changes of 170 and -170 would
          // cancel to 0.
          if (base->turned[i]) change = base->turn[i] + WrapDegrees(target - bb[2] - base->turn[i]);
          base->turn[i] = change;
          base->turned[i] = 1;
          b.rotation += change * weight;
          break;
        }
        case TimelineType::Translate:
          Mix(b.x, d.x + v[0], weight, at(0));
          Mix(b.y, d.y + v[1], weight, at(1));
          break;
        case TimelineType::TranslateX: Mix(b.x, d.x + v[0], weight, at(0)); break;
        case TimelineType::TranslateY: Mix(b.y, d.y + v[0], weight, at(1)); break;
        // Keyed scale multiplies the setup scale, while rotation, position and shear are added to
        // theirs.
        case TimelineType::Scale:
          Mix(b.scaleX, d.scaleX * v[0], weight, at(3));
          Mix(b.scaleY, d.scaleY * v[1], weight, at(4));
          break;
        case TimelineType::ScaleX: Mix(b.scaleX, d.scaleX * v[0], weight, at(3)); break;
        case TimelineType::ScaleY: Mix(b.scaleY, d.scaleY * v[0], weight, at(4)); break;
        case TimelineType::Shear:
          Mix(b.shearX, d.shearX + v[0], weight, at(5));
          Mix(b.shearY, d.shearY + v[1], weight, at(6));
          break;
        case TimelineType::ShearX: Mix(b.shearX, d.shearX + v[0], weight, at(5)); break;
        case TimelineType::ShearY: Mix(b.shearY, d.shearY + v[0], weight, at(6)); break;
        default: break;
      }
      continue;
    }
    Slot& slot = slots[tl.target];
    switch (tl.type) {
      case TimelineType::Rgba:
      case TimelineType::Rgb:
      case TimelineType::Alpha:
      case TimelineType::Rgba2:
      case TimelineType::Rgb2: {
        // Seven floats fit the widest case, Rgba2: light rgb, alpha, dark rgb. Colours replace the
        // setup colour instead of being offsets from it.
        float v[7];
        if (!tl.curve.Sample(time, v)) break;
        const float* sb = base ? &base->slots[static_cast<size_t>(tl.target) * 8] : nullptr;
        auto at = [&](int i) { return sb ? sb + i : nullptr; };
        float* light[4] = {&slot.color.r, &slot.color.g, &slot.color.b, &slot.color.a};
        float* dark[3] = {&slot.dark.r, &slot.dark.g, &slot.dark.b};
        int i = 0;
        if (tl.type == TimelineType::Alpha) {
          Mix(slot.color.a, v[0], weight, at(3));
          break;
        }
        bool alpha = tl.type == TimelineType::Rgba || tl.type == TimelineType::Rgba2;
        for (int c = 0; c < 3; ++c) Mix(*light[c], v[i++], weight, at(c));
        if (alpha) Mix(*light[3], v[i++], weight, at(3));
        if (tl.type == TimelineType::Rgba2 || tl.type == TimelineType::Rgb2) {
          // The running index matters here: the dark colour starts at v[4] for Rgba2 but at v[3]
          // for Rgb2, which has no alpha. In the base it starts at 4 for both.
          for (int c = 0; c < 3; ++c) Mix(*dark[c], v[i++], weight, at(4 + c));
        }
        break;
      }
      case TimelineType::Attachment: {
        if (!discrete) break;
        int frame = tl.curve.FrameAt(time);
        if (frame < 0) break;
        const auto& name = tl.names[frame];
        // A frame without a name empties the slot.
        slot.SetAttachment(name ? skeleton.GetAttachment(tl.target, *name) : nullptr);
        break;
      }
      case TimelineType::DrawOrder: {
        if (!discrete) break;
        int frame = tl.curve.FrameAt(time);
        if (frame < 0) break;
        auto& order = skeleton.DrawOrder();
        const auto& keyed = tl.drawOrders[frame];
        // A keyed order must list as many slots as the skeleton has; an empty one means the setup
        // order 0, 1, 2 and so on.
        for (size_t i = 0; i < order.size(); ++i) order[i] = keyed.empty() ? static_cast<int>(i) : keyed[i];
        break;
      }
      case TimelineType::Deform: {
        const Attachment* a = slot.attachment;
        // Offsets fit only the mesh they were keyed for, so the slot's attachment at this moment
        // decides, including one set by an earlier timeline of the same pass.
        if (!a || a->type != AttachmentType::Mesh || static_cast<const MeshAttachment*>(a)->timelineAttachment != tl.attachment) {
          break;
        }
        int frame;
        float p;
        if (!tl.curve.Progress(time, frame, p)) break;
        size_t n = static_cast<size_t>(tl.attachment->deformLength);
        const float* from = tl.deforms[frame].data();
        const float* to = frame + 1 < static_cast<int>(tl.deforms.size()) ? tl.deforms[frame + 1].data() : nullptr;
        const std::vector<float>* db = base ? &base->deforms[tl.target] : nullptr;
        // Offsets left from a mesh of another size are replaced by zeros. The base below is read
        // as zero on a size mismatch too, so the weighted shares still add up.
        if (slot.deform.size() != n) slot.deform.assign(n, 0.0f);
        float* out = slot.deform.data();
        for (size_t i = 0; i < n; ++i) {
          // The last frame has no successor and holds its own offsets; a looping animation does
          // not blend back to the first frame.
          float target = to ? from[i] + (to[i] - from[i]) * p : from[i];
          if (!db) {
            out[i] = target;
          } else {
            float b = db->size() == n ? (*db)[i] : 0.0f;
            out[i] += (target - b) * weight;
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

void AnimationState::Apply(Skeleton& skeleton) {
  // Timelines address bones and slots by index, so a skeleton built on other data is left alone,
  // and dropped_ is kept for the matching one.
  if (&skeleton.Data() != data_.get()) return;
  for (const Animation* a : dropped_) ResetKeyed(*a, skeleton);
  dropped_.clear();
  // All resets come before any track is applied; resetting track 1 later would wipe out what track
  // 0 had just set.
  for (const auto& current : tracks_) {
    for (const TrackEntry* e = current.get(); e; e = e->mixingFrom_.get()) ResetKeyed(*e->animation_, skeleton);
  }
  std::vector<const TrackEntry*> chain;
  std::vector<float> weights;
  Base base;
  for (const auto& current : tracks_) {
    if (!current) continue;
    chain.clear();
    weights.clear();
    // Each entry takes its mix percentage of what the newer ones left. Percentages 0.25, 0.5 and 1
    // from newest to oldest give weights 0.25, 0.375 and 0.375. The oldest has nothing to fade
    // from and takes the whole rest, so the weights add up to 1.
    float remaining = 1;
    for (const TrackEntry* e = current.get(); e; e = e->mixingFrom_.get()) {
      float m = e->MixPercent();
      chain.push_back(e);
      weights.push_back(remaining * m);
      remaining *= 1 - m;
    }
    if (chain.size() == 1) {
      ApplyEntry(*current, 1, true, nullptr, skeleton);
      continue;
    }
    // The pose beneath this track, shared by all of its entries.
    const auto& bones = skeleton.Bones();
    const auto& slots = skeleton.Slots();
    // Copied after the lower tracks have been applied, so that this track mixes from their result,
    // and before its own entries start changing the skeleton.
    base.bones.resize(bones.size() * 7);
    for (size_t i = 0; i < bones.size(); ++i) {
      const Bone& b = bones[i];
      float* o = &base.bones[i * 7];
      o[0] = b.x;
      o[1] = b.y;
      o[2] = b.rotation;
      o[3] = b.scaleX;
      o[4] = b.scaleY;
      o[5] = b.shearX;
      o[6] = b.shearY;
    }
    // Cleared for each track, as the rotation changes are measured from this track's base.
    base.turn.assign(bones.size(), 0.0f);
    base.turned.assign(bones.size(), 0);
    base.slots.resize(slots.size() * 8);
    base.deforms.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
      const Slot& s = slots[i];
      float* o = &base.slots[i * 8];
      o[0] = s.color.r;
      o[1] = s.color.g;
      o[2] = s.color.b;
      o[3] = s.color.a;
      o[4] = s.dark.r;
      o[5] = s.dark.g;
      o[6] = s.dark.b;
      o[7] = s.dark.a;
      base.deforms[i] = s.deform;
    }
    float newest = weights[0];
    // Oldest first, so that the newest entry's attachments and draw order win where both key them.
    // The newest is applied even at weight 0, which lets those switch as soon as a mix starts.
    for (size_t k = chain.size(); k-- > 0;) {
      if (weights[k] <= 0 && k != 0) continue;
      // Attachments and draw order cannot be blended, so an older entry sets them only while it
      // outweighs the newest: at 0.75 against 0.25 it does, at 0.5 each it no longer does.
      ApplyEntry(*chain[k], weights[k], k == 0 || weights[k] > newest, &base, skeleton);
    }
  }
}

}  // namespace Corvanta::Player::Spine
