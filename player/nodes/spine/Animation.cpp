/*
 * Stores keyed curves and samples them at a given time. Reset sizes the tables and must come
 * before the setters, which write into the slots it made. Sample and Progress find the frame with
 * FrameAt, then Segment evaluates the curve to the next frame, solving a bezier for its parameter
 * before reading the value.
 */
#include "player/nodes/spine/Animation.h"

#include <algorithm>
#include <cmath>

namespace Corvanta::Player::Spine {

void CurveTimeline::Reset(int frames, int channels, bool progress) {
  channels_ = channels;
  progress_ = progress;
  times_.assign(frames, 0.0f);
  values_.assign(static_cast<size_t>(frames) * channels, 0.0f);
  size_t slots = static_cast<size_t>(frames) * (progress ? 1 : channels);
  // A segment that no setter touches stays linear; -1 marks a slot without control points.
  kinds_.assign(slots, CurveKind::Linear);
  bezier_.assign(slots, -1);
  controls_.clear();
}

void CurveTimeline::SetLinear(int frame, int channel) { kinds_[Slot(frame, channel)] = CurveKind::Linear; }

void CurveTimeline::SetStepped(int frame, int channel) { kinds_[Slot(frame, channel)] = CurveKind::Stepped; }

void CurveTimeline::SetBezier(int frame, int channel, float cx1, float cy1, float cx2, float cy2) {
  size_t slot = Slot(frame, channel);
  kinds_[slot] = CurveKind::Bezier;
  // Points at the four floats about to be appended, so it must be worked out before the insert.
  // Setting the same slot again appends four more and points there.
  bezier_[slot] = static_cast<std::int32_t>(controls_.size() / 4);
  controls_.insert(controls_.end(), {cx1, cy1, cx2, cy2});
}

// Needs ascending times. With times 0, 0.5, 0.5, 1 a time of 0.5 gives frame 2, the later of the
// equal ones, and -0.1 gives -1.
int CurveTimeline::FrameAt(float time) const {
  auto it = std::upper_bound(times_.begin(), times_.end(), time);
  return static_cast<int>(it - times_.begin()) - 1;
}

float CurveTimeline::Cubic(float p0, float p1, float p2, float p3, float s) {
  float r = 1 - s;
  return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

float CurveTimeline::SolveBezierTime(float t0, float cx1, float cx2, float t1, float time) {
  float span = t1 - t0;
  if (!(span > 0)) return 1;
  // Control times outside the segment would let the curve turn back in time.
  cx1 = std::clamp(cx1, t0, t1);
  cx2 = std::clamp(cx2, t0, t1);
  float s = (time - t0) / span;
  // Newton steps from the linear guess, then bisection if they did not settle.
  for (int i = 0; i < 8; ++i) {
    float x = Cubic(t0, cx1, cx2, t1, s) - time;
    if (std::fabs(x) <= span * 1e-6f) return s;
    float r = 1 - s;
    float dx = 3 * r * r * (cx1 - t0) + 6 * r * s * (cx2 - cx1) + 3 * s * s * (t1 - cx2);
    if (!(std::fabs(dx) > 1e-12f)) break;
    float next = s - x / dx;
    if (!(next >= 0 && next <= 1)) break;
    s = next;
  }
  // The clamped control times keep the curve's time from falling as s grows, so halving closes in
  // on the answer even where the slope is too flat for Newton.
  float lo = 0, hi = 1;
  for (int i = 0; i < 30; ++i) {
    s = (lo + hi) * 0.5f;
    if (Cubic(t0, cx1, cx2, t1, s) < time) {
      lo = s;
    } else {
      hi = s;
    }
  }
  return (lo + hi) * 0.5f;
}

// Reads the next frame's time, so the callers handle the last frame themselves.
float CurveTimeline::Segment(int frame, int channel, float time, float v0, float v1) const {
  size_t slot = Slot(frame, channel);
  float t0 = times_[frame], t1 = times_[frame + 1];
  switch (kinds_[slot]) {
    case CurveKind::Stepped:
      return v0;
    case CurveKind::Bezier: {
      const float* c = &controls_[static_cast<size_t>(bezier_[slot]) * 4];
      // c[0] and c[2] are control times, c[1] and c[3] control values: the time gives s, then s
      // gives the value.
      float s = SolveBezierTime(t0, c[0], c[2], t1, time);
      return Cubic(v0, c[1], c[3], v1, s);
    }
    case CurveKind::Linear:
    default:
      return t1 > t0 ? v0 + (v1 - v0) * ((time - t0) / (t1 - t0)) : v0;
  }
}

bool CurveTimeline::Progress(float time, int& frame, float& progress) const {
  frame = FrameAt(time);
  if (frame < 0) return false;
  progress = frame + 1 < FrameCount() ? Segment(frame, 0, time, 0.0f, 1.0f) : 0.0f;
  return true;
}

bool CurveTimeline::Sample(float time, float* out) const {
  int frame = FrameAt(time);
  if (frame < 0) return false;
  const float* a = Values(frame);
  if (frame + 1 >= FrameCount()) {
    std::copy(a, a + channels_, out);
    return true;
  }
  const float* b = Values(frame + 1);
  if (progress_) {
    float p = Segment(frame, 0, time, 0.0f, 1.0f);
    // A stepped segment has progress 0, so the first frame's values are copied as they are.
    if (kinds_[Slot(frame, 0)] == CurveKind::Stepped) {
      std::copy(a, a + channels_, out);
      return true;
    }
    for (int c = 0; c < channels_; ++c) out[c] = a[c] + (b[c] - a[c]) * p;
    return true;
  }
  for (int c = 0; c < channels_; ++c) out[c] = Segment(frame, c, time, a[c], b[c]);
  return true;
}

}  // namespace Corvanta::Player::Spine
