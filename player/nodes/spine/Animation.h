#pragma once
// Animations: timelines of keyed values over time. A curve timeline holds frames (a time and
// one value per channel) and, for each segment between two frames, how each channel gets from
// one to the next: linear, stepped (holds the first value) or along a cubic bezier. Bezier
// control points are kept in absolute (time, value) form, so that both generations of the data
// sample the same way: one curve per key over a 0..1 progress (3.8), or one per channel in
// value units (4.x).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvanta::Player::Spine {

enum class CurveKind : std::uint8_t { Linear, Stepped, Bezier };

class CurveTimeline {
 public:
  // Progress mode: every segment's curve runs from 0 to 1 and the channels are mixed by the
  // progress it gives (one curve per segment); otherwise each channel has its own curve in
  // value units.
  void Reset(int frames, int channels, bool progress);

  int FrameCount() const { return static_cast<int>(times_.size()); }
  int Channels() const { return channels_; }
  bool ProgressMode() const { return progress_; }
  float Time(int frame) const { return times_[frame]; }
  float* Values(int frame) { return &values_[static_cast<size_t>(frame) * channels_]; }
  const float* Values(int frame) const { return &values_[static_cast<size_t>(frame) * channels_]; }
  void SetTime(int frame, float time) { times_[frame] = time; }
  // Curve of the segment from `frame` to the next, for one channel (0 in progress mode).
  void SetLinear(int frame, int channel);
  void SetStepped(int frame, int channel);
  // Control points in the units of the curve: absolute time and value, or time and progress.
  void SetBezier(int frame, int channel, float cx1, float cy1, float cx2, float cy2);
  CurveKind Kind(int frame, int channel) const { return kinds_[Slot(frame, channel)]; }

  // Index of the last frame at or before `time`, or -1 before the first frame.
  int FrameAt(float time) const;
  // Values at `time` into out[Channels()]; false before the first frame (not keyed yet).
  bool Sample(float time, float* out) const;
  // Progress mode: the frame at or before `time` and the progress towards the next (0 on
  // the last frame); false before the first frame.
  bool Progress(float time, int& frame, float& progress) const;

  // The value at parameter s of one bezier's time or value polynomial, and the parameter whose
  // time is `time` (solved on the time polynomial, which keyed data makes increasing).
  static float Cubic(float p0, float p1, float p2, float p3, float s);
  static float SolveBezierTime(float t0, float cx1, float cx2, float t1, float time);

 private:
  size_t Slot(int frame, int channel) const { return static_cast<size_t>(frame) * curveChannels() + channel; }
  int curveChannels() const { return progress_ ? 1 : channels_; }
  float Segment(int frame, int channel, float time, float v0, float v1) const;

  int channels_ = 1;
  bool progress_ = false;
  std::vector<float> times_;
  std::vector<float> values_;
  std::vector<CurveKind> kinds_;
  std::vector<std::int32_t> bezier_;  // per segment and curve channel: index into controls_ / 4
  std::vector<float> controls_;
};

enum class TimelineType : std::uint8_t {
  Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY,
  Rgba, Rgb, Alpha, Rgba2, Rgb2,
  Attachment, Deform, DrawOrder,
};

struct MeshAttachment;

struct Timeline {
  TimelineType type = TimelineType::Rotate;
  int target = 0;  // bone index for bone timelines, slot index otherwise (unused for draw order)
  CurveTimeline curve;  // for attachment and draw order only the frame times are used
  // Attachment: the name each frame sets (none: no attachment).
  std::vector<std::optional<std::string>> names;
  // Deform: the mesh it deforms and each frame's offsets (deformLength floats each).
  const MeshAttachment* attachment = nullptr;
  std::vector<std::vector<float>> deforms;
  // Draw order: each frame's slot order, empty for the setup order.
  std::vector<std::vector<int>> drawOrders;

  bool IsBoneTimeline() const { return type <= TimelineType::ShearY; }
  bool IsDiscrete() const { return type == TimelineType::Attachment || type == TimelineType::DrawOrder; }
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
};

}  // namespace Corvanta::Player::Spine
