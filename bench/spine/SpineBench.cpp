// spine.pose_100: one frame of a rig of 100 bones (ten chains of ten) and 5,000 weighted
// vertices (two bones each, in five meshes): the animation state samples a bezier rotate and a
// linear translate timeline of five keys per bone, the skeleton computes world transforms and
// the geometry skins every vertex. The reference is a bare loop over the same keys doing the
// same curve sampling, matrix and skinning arithmetic into flat arrays.
#include <cmath>
#include <string>
#include <vector>

#include "common/BenchMain.h"
#include "player/nodes/spine/AnimationState.h"
#include "player/nodes/spine/SkeletonGeometry.h"
#include "player/nodes/spine/SkeletonJson.h"

namespace {

using namespace Corvanta::Player::Spine;

// Builds one synthetic rig in two forms from the same numbers, as JSON text for the runtime and as
// flat arrays for the reference loop, then times posing each frame after frame. MakeRig fills both
// forms side by side, so a change to one must be made to the other or the two benchmarks stop
// doing equal work. TheRig builds the rig once and both benchmarks read it. Setup stays outside
// the timed loops, which advance the clock by kFrame and go from keys to bone matrices to skinned
// vertices.
constexpr int kBones = 100;
constexpr int kMeshes = 5;
constexpr int kVertsPerMesh = 1000;
constexpr int kKeys = 5;
constexpr float kFrame = 1.0f / 60.0f;

// The arrays are indexed by stride: key k of bone b sits at b * kKeys + k, its four control
// numbers start at four times that index, and vertex v owns two entries in vBone and vWeight and
// four in vLocal.
struct Rig {
  // Keys as written into the JSON: per bone, kKeys times, rotations with one bezier each, and
  // translations.
  std::vector<float> times, rotations, controls, tx, ty;
  std::vector<int> parent;
  std::vector<float> boneX, boneRotation;
  // Per vertex: two bones, their local positions and weights.
  std::vector<int> vBone;
  std::vector<float> vLocal, vWeight;
  std::string json, atlas;
};

// std::fmod keeps the sign of its first argument, so results lie strictly between -1 and 1. The
// same i gives the same value, which makes the rig repeatable; uses that need a non-negative
// number take std::fabs.
float Pseudo(int i) { return std::fmod(std::sin(static_cast<float>(i) * 12.9898f) * 43758.547f, 1.0f); }

// std::to_string writes six decimals, so a float may lose digits here. Random values kept for the
// reference loop must pass through the same text.
std::string F(float v) { return std::to_string(v); }

Rig MakeRig() {
  Rig r;
  r.atlas = "page.png\nsize: 256, 256\nskin\n  bounds: 0, 0, 256, 256\n";
  std::string bones = "{\"name\":\"b0\"}", anims;
  for (int b = 0; b < kBones; ++b) {
    // Bones 1, 11, 21 and so on hang from root 0, and the others follow the bone before them: 12
    // has parent 11. A parent's index is thus lower than its child's, which lets one forward pass
    // compute the world matrices.
    int parent = b == 0 ? -1 : (b % 10 == 1 ? 0 : b - 1);
    r.parent.push_back(parent);
    r.boneX.push_back(b == 0 ? 0 : 10);
    r.boneRotation.push_back(b == 0 ? 0 : 5);
    // The x and rotation written here repeat boneX and boneRotation above; the root gets neither,
    // matching its zeros.
    if (b > 0) bones += ",{\"name\":\"b" + std::to_string(b) + "\",\"parent\":\"b" + std::to_string(parent) + "\",\"x\":10,\"rotation\":5}";
    std::string rotate, translate;
    for (int k = 0; k < kKeys; ++k) {
      float t = 0.5f * k, rot = 30 * Pseudo(b * 7 + k), x = 4 * Pseudo(b * 11 + k), y = 4 * Pseudo(b * 13 + k);
      r.times.push_back(t);
      r.rotations.push_back(rot);
      r.tx.push_back(x);
      r.ty.push_back(y);
      float next = 30 * Pseudo(b * 7 + k + 1);
      // Two control points as time and value, in absolute units: for k = 1 (t = 0.5) they sit at
      // 0.6 and 0.9. Their values equal this key's and the next key's, so the curve leaves and
      // arrives flat.
      float c[4] = {t + 0.1f, rot, t + 0.4f, next};
      r.controls.insert(r.controls.end(), c, c + 4);
      rotate += std::string(k ? "," : "") + "{\"time\":" + F(t) + ",\"value\":" + F(rot) + ",\"curve\":[" + F(c[0]) +
                "," + F(c[1]) + "," + F(c[2]) + "," + F(c[3]) + "]}";
      translate += std::string(k ? "," : "") + "{\"time\":" + F(t) + ",\"x\":" + F(x) + ",\"y\":" + F(y) + "}";
    }
    anims += std::string(b ? "," : "") + "\"b" + std::to_string(b) + "\":{\"rotate\":[" + rotate + "],\"translate\":[" +
             translate + "]}";
  }
  // Read back the values as the JSON text holds them, so that both sides sample equal keys.
  auto round = [](std::vector<float>& v) {
    for (float& f : v) f = std::stof(F(f));
  };
  round(r.times);
  round(r.rotations);
  round(r.controls);
  round(r.tx);
  round(r.ty);
  std::string slots, skins;
  for (int m = 0; m < kMeshes; ++m) {
    std::string uvs, tris, verts;
    for (int i = 0; i < kVertsPerMesh; ++i) {
      int v = m * kVertsPerMesh + i;
      // The two bones of a vertex never coincide: 7v + 3 and v differ by 6v + 3, which is odd and
      // so no multiple of 100.
      int b1 = v % kBones, b2 = (v * 7 + 3) % kBones;
      float x1 = std::stof(F(Pseudo(v) * 20)), y1 = std::stof(F(Pseudo(v + 1) * 20));
      float x2 = std::stof(F(Pseudo(v + 2) * 20)), y2 = std::stof(F(Pseudo(v + 3) * 20));
      // w1 lies between 0.25 and 0.75 and w2 is the remainder, so the weights sum to 1 up to
      // rounding.
      float w1 = std::stof(F(0.25f + 0.5f * std::fabs(Pseudo(v + 4))));
      float w2 = std::stof(F(1 - w1));
      r.vBone.insert(r.vBone.end(), {b1, b2});
      r.vLocal.insert(r.vLocal.end(), {x1, y1, x2, y2});
      r.vWeight.insert(r.vWeight.end(), {w1, w2});
      uvs += std::string(i ? "," : "") + F(std::fabs(Pseudo(v + 5))) + "," + F(std::fabs(Pseudo(v + 6)));
      // Each vertex is its bone count, then index, x, y and weight per bone: nine numbers. The
      // indices count positions in the bones array, so bones must be written in the order of b.
      verts += std::string(i ? "," : "") + "2," + std::to_string(b1) + "," + F(x1) + "," + F(y1) + "," + F(w1) + "," +
               std::to_string(b2) + "," + F(x2) + "," + F(y2) + "," + F(w2);
      if (i + 2 < kVertsPerMesh) tris += std::string(i ? "," : "") + std::to_string(i) + "," + std::to_string(i + 1) + "," + std::to_string(i + 2);
    }
    slots += std::string(m ? "," : "") + "{\"name\":\"s" + std::to_string(m) + "\",\"bone\":\"b0\",\"attachment\":\"skin\"}";
    skins += std::string(m ? "," : "") + "\"s" + std::to_string(m) + "\":{\"skin\":{\"type\":\"mesh\",\"uvs\":[" + uvs +
             "],\"triangles\":[" + tris + "],\"vertices\":[" + verts + "]}}";
  }
  r.json = "{\"skeleton\":{\"spine\":\"4.2.00\"},\"bones\":[" + bones + "],\"slots\":[" + slots +
           "],\"skins\":[{\"name\":\"default\",\"attachments\":{" + skins + "}}],\"animations\":{\"move\":{\"bones\":{" +
           anims + "}}}}";
  return r;
}

const Rig& TheRig() {
  static const Rig rig = MakeRig();
  return rig;
}

void PoseRuntime(benchmark::State& state) {
  const Rig& rig = TheRig();
  auto atlas = Atlas::Parse(rig.atlas);
  auto data = SkeletonJson::Read(rig.json, {atlas});
  if (!data) {
    state.SkipWithError("rig did not load");
    return;
  }
  Skeleton skeleton(data);
  AnimationState anim(data);
  anim.SetAnimation(0, "move", true);
  SkeletonGeometry geometry;
  for (auto _ : state) {
    // Each step feeds the next: the clock moves, the keys set the bones, the bones give world
    // transforms, and those place the vertices. In another order a stage would work from the
    // previous frame's data.
    anim.Update(kFrame);
    anim.Apply(skeleton);
    skeleton.UpdateWorldTransform();
    geometry.Build(skeleton);
    benchmark::DoNotOptimize(geometry.positions.data());
  }
}

void PoseBareLoop(benchmark::State& state) {
  const Rig& rig = TheRig();
  std::vector<float> wa(kBones), wb(kBones), wc(kBones), wd(kBones), wx(kBones), wy(kBones);
  std::vector<float> out(static_cast<size_t>(kMeshes) * kVertsPerMesh * 2);
  const float deg = 3.14159265358979323846f / 180.0f;
  float time = 0;
  const float duration = rig.times[kKeys - 1];
  for (auto _ : state) {
    time += kFrame;
    // Wrapping matches the looping track of the runtime side and keeps t from 0 up to, but not
    // including, duration, so a key at or before t exists.
    float t = std::fmod(time, duration);
    for (int b = 0; b < kBones; ++b) {
      const float* times = &rig.times[b * kKeys];
      // upper_bound finds the first key later than t, and the one before it opens the span: t =
      // 0.7 finds 1.0 at index 2, so k = 1. A time equal to a key belongs to the span that key
      // opens.
      int k = static_cast<int>(std::upper_bound(times, times + kKeys, t) - times) - 1;
      float rot, x, y;
      if (k + 1 < kKeys) {
        const float* c = &rig.controls[(b * kKeys + k) * 4];
        // The curve is solved in two steps: the key and control times yield the parameter s for
        // time t, then the values are evaluated at s. The translation below needs only the linear
        // fraction p, which is 0.4 for t = 0.7.
        float s = CurveTimeline::SolveBezierTime(times[k], c[0], c[2], times[k + 1], t);
        rot = CurveTimeline::Cubic(rig.rotations[b * kKeys + k], c[1], c[3], rig.rotations[b * kKeys + k + 1], s);
        float p = (t - times[k]) / (times[k + 1] - times[k]);
        x = rig.tx[b * kKeys + k] + (rig.tx[b * kKeys + k + 1] - rig.tx[b * kKeys + k]) * p;
        y = rig.ty[b * kKeys + k] + (rig.ty[b * kKeys + k + 1] - rig.ty[b * kKeys + k]) * p;
      } else {
        rot = rig.rotations[b * kKeys + k];
        x = rig.tx[b * kKeys + k];
        y = rig.ty[b * kKeys + k];
      }
      // Keyed values are offsets from the setup pose, so the bone's own rotation and x are added.
      // Setup y is zero for these bones and needs no term.
      float r = rig.boneRotation[b] + rot;
      x += rig.boneX[b];
      float la = std::cos(r * deg), lb = std::cos((r + 90) * deg), lc = std::sin(r * deg), ld = std::sin((r + 90) * deg);
      int p = rig.parent[b];
      if (p < 0) {
        wa[b] = la, wb[b] = lb, wc[b] = lc, wd[b] = ld, wx[b] = x, wy[b] = y;
      } else {
        // Parent world matrix times local transform. It reads only entries of p, which are final
        // because p < b.
        wx[b] = wa[p] * x + wb[p] * y + wx[p];
        wy[b] = wc[p] * x + wd[p] * y + wy[p];
        wa[b] = wa[p] * la + wb[p] * lc;
        wb[b] = wa[p] * lb + wb[p] * ld;
        wc[b] = wc[p] * la + wd[p] * lc;
        wd[b] = wc[p] * lb + wd[p] * ld;
      }
    }
    size_t n = rig.vWeight.size() / 2;
    for (size_t v = 0; v < n; ++v) {
      float ox = 0, oy = 0;
      for (int i = 0; i < 2; ++i) {
        // For v = 3 and i = 1 this reads vBone[7], vLocal[14] and [15], and vWeight[7].
        int b = rig.vBone[v * 2 + i];
        float lx = rig.vLocal[v * 4 + i * 2], ly = rig.vLocal[v * 4 + i * 2 + 1], w = rig.vWeight[v * 2 + i];
        ox += (wa[b] * lx + wb[b] * ly + wx[b]) * w;
        oy += (wc[b] * lx + wd[b] * ly + wy[b]) * w;
      }
      out[v * 2] = ox;
      out[v * 2 + 1] = oy;
    }
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(PoseRuntime)->Name("spine.pose_100");
BENCHMARK(PoseBareLoop)->Name("spine.pose_100@bare_loop");

}  // namespace
