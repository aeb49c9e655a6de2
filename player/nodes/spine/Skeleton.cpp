/*
 * Turns a posed skeleton into world matrices and keeps slots, skin and constraint lists consistent
 * with it. The constructor sorts the constraints once and then works out which bones and
 * constraints are active; a skin change repeats only the second step. UpdateWorldTransform copies
 * each local pose to the applied pose, builds the active bones' matrices, then runs the active
 * constraints one at a time, rebuilding affected bones after each so that the next one sees the
 * result. Constraints write only applied and world values, so the local pose survives for the next
 * update. Parents must come before their children in the bone list, since the passes run in
 * ascending index.
 */
#include "player/nodes/spine/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "player/nodes/spine/SpineMath.h"

namespace Corvanta::Player::Spine {

// ---- Bone and slot ----

void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
  shearX = data->shearX;
  shearY = data->shearY;
}

float Bone::WorldRotationX() const { return std::atan2(c, a) * kRadDeg; }

void Bone::LocalToWorld(float lx, float ly, float& wx, float& wy) const {
  wx = a * lx + b * ly + worldX;
  wy = c * lx + d * ly + worldY;
}

// Inverts the 2×2 matrix after removing the origin. A bone scaled to nothing on an axis has
// determinant 0 and no inverse, so the result is then (0, 0).
void Bone::WorldToLocal(float wx, float wy, float& lx, float& ly) const {
  float det = a * d - b * c;
  if (det == 0) {
    lx = ly = 0;
    return;
  }
  float dx = wx - worldX, dy = wy - worldY;
  lx = (d * dx - b * dy) / det;
  ly = (a * dy - c * dx) / det;
}

namespace {

// Meshes that return the same pointer here share deform keys. Anything that is not a mesh, null
// included, gives null.
const MeshAttachment* DeformKeyOf(const Attachment* a) {
  if (!a || a->type != AttachmentType::Mesh) return nullptr;
  return static_cast<const MeshAttachment*>(a)->timelineAttachment;
}

}  // namespace

void Slot::SetAttachment(const Attachment* a) {
  if (a == attachment) return;
  // The offsets survive a switch between two meshes with the same deform key, and are dropped for
  // null or a different key.
  if (!a || DeformKeyOf(a) != DeformKeyOf(attachment)) deform.clear();
  attachment = a;
}

// ---- Skeleton set-up ----

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data = &data_->bones[i];
    bones_[i].SetToSetupPose();
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  // UpdateActive walks constraintOrder_, so the sort has to come first. No skin is set yet, so the
  // slots' first attachments come from the default skin.
  SortConstraints();
  UpdateActive();
  SetSlotsToSetupPose();
}

void Skeleton::SortConstraints() {
  std::vector<std::tuple<int, int, int>> items;  // order, kind, index
  for (size_t i = 0; i < data_->ikConstraints.size(); ++i) items.emplace_back(data_->ikConstraints[i].order, 0, static_cast<int>(i));
  for (size_t i = 0; i < data_->transformConstraints.size(); ++i) {
    items.emplace_back(data_->transformConstraints[i].order, 1, static_cast<int>(i));
  }
  // Tuples compare by order, then kind, then index, so on equal order IK runs before transform
  // constraints. IK 0 with order 1 and transforms 0 and 1 with orders 0 and 1 give
  // constraintOrder_ {~0, 0, ~1}, that is {-1, 0, -2}.
  std::stable_sort(items.begin(), items.end());
  size_t boneCount = bones_.size();
  for (auto& [order, kind, index] : items) {
    constraintOrder_.push_back(kind == 0 ? index : ~index);
    const std::vector<int>& constrained =
        kind == 0 ? data_->ikConstraints[index].bones : data_->transformConstraints[index].bones;
    std::vector<char> inSet(boneCount, 0), below(boneCount, 0);
    for (int b : constrained) inSet[b] = 1;
    std::vector<int> list;
    for (size_t j = 0; j < boneCount; ++j) {
      int parent = data_->bones[j].parent;
      // One ascending pass finds all descendants because the parent's flag is already settled. In
      // a chain 0-1-2-3, IK on bones 1 and 2 lists 1, 2, 3; a transform constraint on bone 1 alone
      // lists 2, 3.
      below[j] = parent >= 0 && (inSet[parent] || below[parent]);
      // IK changes the applied pose of its bones, so they are recomputed too; a transform
      // constraint sets their world transform itself.
      if (below[j] || (kind == 0 && inSet[j])) list.push_back(static_cast<int>(j));
    }
    recompute_.push_back(std::move(list));
  }
  constraintActive_.assign(constraintOrder_.size(), true);
}

void Skeleton::UpdateActive() {
  std::vector<char> listed(bones_.size(), 0);
  if (skin_) {
    for (int b : skin_->bones) {
      // A bone listed by the skin brings its ancestors along, as an inactive parent would switch
      // it off again below.
      for (int i = b; i >= 0; i = data_->bones[i].parent) listed[i] = 1;
    }
  }
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& bd = data_->bones[i];
    bool on = !bd.skinRequired || listed[i];
    // Inactivity passes down the tree; this reads the parent's flag as already computed in this
    // same loop.
    if (bd.parent >= 0 && !bones_[bd.parent].active) on = false;
    bones_[i].active = on;
  }
  auto inSkin = [&](const std::vector<int>& list, int index) {
    return skin_ && std::find(list.begin(), list.end(), index) != list.end();
  };
  for (size_t k = 0; k < constraintOrder_.size(); ++k) {
    int c = constraintOrder_[k];
    bool on;
    if (c >= 0) {
      const IkConstraintData& ik = data_->ikConstraints[c];
      on = (!ik.skinRequired || inSkin(skin_ ? skin_->ikConstraints : std::vector<int>{}, c)) && bones_[ik.target].active;
      // One inactive bone, or an inactive target, disables the whole constraint, so it never works
      // from a world transform that is not being updated.
      for (int b : ik.bones) on = on && bones_[b].active;
    } else {
      const TransformConstraintData& tc = data_->transformConstraints[~c];
      on = (!tc.skinRequired || inSkin(skin_ ? skin_->transformConstraints : std::vector<int>{}, ~c)) &&
           bones_[tc.target].active;
      for (int b : tc.bones) on = on && bones_[b].active;
    }
    constraintActive_[k] = on;
  }
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotToSetupPose(int i) {
  Slot& s = slots_[i];
  s.color = s.data->color;
  s.dark = s.data->dark;
  s.SetAttachment(s.data->attachmentName.empty() ? nullptr : GetAttachment(i, s.data->attachmentName));
  // SetAttachment returns early when the attachment is unchanged and may keep offsets for a
  // related mesh, so the deform is cleared here in either case.
  s.deform.clear();
}

void Skeleton::SetSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    drawOrder_[i] = static_cast<int>(i);
    SetSlotToSetupPose(static_cast<int>(i));
  }
}

void Skeleton::SetSkin(const std::string& name) {
  if (name.empty()) {
    SetSkin(static_cast<const Skin*>(nullptr));
    return;
  }
  const Skin* skin = data_->FindSkin(name);
  if (!skin) throw std::invalid_argument("Skin not found: " + name);
  SetSkin(skin);
}

// Passing null changes no slot: attachments taken from the old skin stay until something sets them
// again. skin_ is assigned after the loop, which still needs the old skin, and before
// UpdateActive, which reads the new one.
void Skeleton::SetSkin(const Skin* skin) {
  if (skin == skin_) return;
  if (skin) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      Slot& s = slots_[i];
      int slot = static_cast<int>(i);
      if (skin_) {
        // Attachments of the old skin give way to the new skin's of the same name.
        if (s.attachment && skin_->Get(slot, s.attachment->name) == s.attachment) {
          if (const Attachment* a = skin->Get(slot, s.attachment->name)) s.SetAttachment(a);
        }
      } else if (!s.data->attachmentName.empty()) {
        // With no previous skin, the slot takes the new skin's version of its set-up attachment,
        // whatever it shows at the moment. A name the new skin lacks leaves the slot alone.
        if (const Attachment* a = skin->Get(slot, s.data->attachmentName)) s.SetAttachment(a);
      }
    }
  }
  skin_ = skin;
  UpdateActive();
}

const Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
  if (skin_) {
    if (const Attachment* a = skin_->Get(slot, name)) return a;
  }
  return data_->defaultSkin ? data_->defaultSkin->Get(slot, name) : nullptr;
}

// ---- World transforms ----

void Skeleton::ParentMatrix(const Bone& bone, float& pa, float& pb, float& pc, float& pd) const {
  int parent = bone.data->parent;
  // Only the axes are cut off from the parent here; UpdateBone still places the origin through the
  // parent's full matrix.
  if (parent < 0 || bone.data->inherit == Inherit::OnlyTranslation) {
    pa = scaleX;
    pb = 0;
    pc = 0;
    pd = scaleY;
    return;
  }
  const Bone& p = bones_[parent];
  switch (bone.data->inherit) {
    case Inherit::Normal:
    default:
      pa = p.a;
      pb = p.b;
      pc = p.c;
      pd = p.d;
      return;
    case Inherit::NoRotationOrReflection: {
      // The parent's matrix with its rotation taken out: [sx k; 0 sy], and |sy| so that a
      // reflection is not taken on either.
      float sx = std::sqrt(p.a * p.a + p.c * p.c);
      float k, sy;
      if (sx > 1e-4f) {
        float cs = p.a / sx, sn = p.c / sx;
        k = cs * p.b + sn * p.d;
        sy = -sn * p.b + cs * p.d;
      } else {
        // The x axis is too short to give a direction, so only the length of the y axis is kept
        // and nothing is divided by sx.
        sx = 0;
        k = 0;
        sy = std::sqrt(p.b * p.b + p.d * p.d);
      }
      pa = sx;
      pb = k;
      pc = 0;
      pd = std::fabs(sy);
      return;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
      float len = std::sqrt(p.a * p.a + p.c * p.c);
      float cs = 1, sn = 0;
      if (len > 1e-4f) {
        cs = p.a / len;
        sn = p.c / len;
      } else {
        // With the x axis collapsed, the rotation is read from the y axis, which for a pure
        // rotation is (-sn, cs). If both are collapsed, the rotation stays 0.
        float len2 = std::sqrt(p.b * p.b + p.d * p.d);
        if (len2 > 1e-4f) {
          cs = p.d / len2;
          sn = -p.b / len2;
        }
      }
      // A parent mirrored by scaleX -1 has a = -1, d = 1, so cs = -1 and the determinant is
      // negative. NoScale then yields [-1 0; 0 1], still mirrored, while NoScaleOrReflection
      // yields [-1 0; 0 -1], a half turn.
      float flip = bone.data->inherit == Inherit::NoScale && p.a * p.d - p.b * p.c < 0 ? -1.0f : 1.0f;
      pa = cs;
      pb = -sn * flip;
      pc = sn;
      pd = cs * flip;
      return;
    }
  }
}

// Reads the applied pose, not the local one, and expects the parent's world transform to be up to
// date. The two axes get separate angles, y being 90 degrees ahead of x plus its own shear, so
// shear and scale need no extra matrices.
void Skeleton::UpdateBone(int index) {
  Bone& bone = bones_[index];
  float rx = (bone.arotation + bone.ashearX) * kDegRad;
  float ry = (bone.arotation + 90 + bone.ashearY) * kDegRad;
  float la = std::cos(rx) * bone.ascaleX, lb = std::cos(ry) * bone.ascaleY;
  float lc = std::sin(rx) * bone.ascaleX, ld = std::sin(ry) * bone.ascaleY;
  int parent = bone.data->parent;
  if (parent < 0) {
    bone.worldX = bone.ax * scaleX + x;
    bone.worldY = bone.ay * scaleY + y;
  } else {
    const Bone& p = bones_[parent];
    bone.worldX = p.a * bone.ax + p.b * bone.ay + p.worldX;
    bone.worldY = p.c * bone.ax + p.d * bone.ay + p.worldY;
  }
  float pa, pb, pc, pd;
  ParentMatrix(bone, pa, pb, pc, pd);
  bone.a = pa * la + pb * lc;
  bone.b = pa * lb + pb * ld;
  bone.c = pc * la + pd * lc;
  bone.d = pc * lb + pd * ld;
}

void Skeleton::UpdateWorldTransform() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    b.ax = b.x;
    b.ay = b.y;
    b.arotation = b.rotation;
    b.ascaleX = b.scaleX;
    b.ascaleY = b.scaleY;
    b.ashearX = b.shearX;
    b.ashearY = b.shearY;
    // Inactive bones still get a fresh applied pose, but their world transform keeps its earlier
    // values.
    if (b.active) UpdateBone(static_cast<int>(i));
  }
  for (size_t k = 0; k < constraintOrder_.size(); ++k) {
    if (!constraintActive_[k]) continue;
    int c = constraintOrder_[k];
    if (c >= 0) {
      ApplyIk(data_->ikConstraints[c]);
    } else {
      ApplyTransform(data_->transformConstraints[~c]);
    }
    for (int j : recompute_[k]) {
      if (bones_[j].active) UpdateBone(j);
    }
  }
}

// Reverses UpdateBone so that a later rebuild reproduces the changed world transform. The origin
// is undone with the parent's full matrix and the axes with ParentMatrix, hence two determinants;
// where one is 0, the values that depend on it keep what they had.
void Skeleton::UpdateAppliedFromWorld(Bone& bone) {
  int parent = bone.data->parent;
  float px = x, py = y, fa = scaleX, fb = 0, fc = 0, fd = scaleY;
  if (parent >= 0) {
    const Bone& p = bones_[parent];
    px = p.worldX;
    py = p.worldY;
    fa = p.a;
    fb = p.b;
    fc = p.c;
    fd = p.d;
  }
  float det = fa * fd - fb * fc;
  if (det == 0) return;
  float dx = bone.worldX - px, dy = bone.worldY - py;
  bone.ax = (fd * dx - fb * dy) / det;
  bone.ay = (fa * dy - fc * dx) / det;
  float pa, pb, pc, pd;
  ParentMatrix(bone, pa, pb, pc, pd);
  det = pa * pd - pb * pc;
  if (det == 0) return;
  // L = P^-1 W
  float ia = pd / det, ib = -pb / det, ic = -pc / det, id = pa / det;
  float la = ia * bone.a + ib * bone.c, lb = ia * bone.b + ib * bone.d;
  float lc = ic * bone.a + id * bone.c, ld = ic * bone.b + id * bone.d;
  bone.ascaleX = std::sqrt(la * la + lc * lc);
  bone.ascaleY = std::sqrt(lb * lb + ld * ld);
  bone.arotation = std::atan2(lc, la) * kRadDeg;
  // The split between rotation and x shear cannot be recovered from a matrix, so all shear goes to
  // y.
  bone.ashearX = 0;
  float yAngle = std::atan2(ld, lb) * kRadDeg;
  // A mirrored matrix is expressed as a negative y scale. For [1 0; 0 -1] the y angle is -90,
  // giving ascaleY -1 and ashearY from -90 - 0 + 90 = 0.
  if (la * ld - lb * lc < 0) {
    bone.ascaleY = -bone.ascaleY;
    bone.ashearY = WrapDegrees(yAngle - bone.arotation + 90);
  } else {
    bone.ashearY = WrapDegrees(yAngle - bone.arotation - 90);
  }
}

// ---- Constraints ----

void Skeleton::ApplyIk(const IkConstraintData& ik) {
  const Bone& target = bones_[ik.target];
  float mix = ik.mix;
  if (mix == 0) return;
  if (ik.bones.size() == 1) {
    Bone& bone = bones_[ik.bones[0]];
    float pa, pb, pc, pd;
    ParentMatrix(bone, pa, pb, pc, pd);
    float det = pa * pd - pb * pc;
    if (std::fabs(det) < 1e-12f) return;
    // Direction to the target in the space the bone's local transform lives in.
    float dx = target.worldX - bone.worldX, dy = target.worldY - bone.worldY;
    float tx = (pd * dx - pb * dy) / det, ty = (pa * dy - pc * dx) / det;
    // UpdateBone puts the x axis at rotation plus x shear, so the shear is taken off to make the
    // axis itself meet the target.
    float rotation = std::atan2(ty, tx) * kRadDeg - bone.ashearX;
    if (ik.compress || ik.stretch) {
      float length = bone.data->length * bone.ascaleX;
      float dist = std::sqrt(tx * tx + ty * ty);
      if (length > 1e-4f && ((ik.compress && dist < length) || (ik.stretch && dist > length))) {
        // Mix scales the change in length, not the length: with length 100, distance 150 and mix
        // 0.5, s is 1.25.
        float s = (dist / length - 1) * mix + 1;
        bone.ascaleX *= s;
        if (ik.uniform) bone.ascaleY *= s;
      }
    }
    // Only the applied pose changes here; the bone's matrix is rebuilt from the recompute list
    // once this returns.
    bone.arotation += WrapDegrees(rotation - bone.arotation) * mix;
    return;
  }
  // From here the list must hold two bones, the second being a child of the first, because its ax
  // and ay are read as a point in the first one's space.
  Bone& parent = bones_[ik.bones[0]];
  Bone& child = bones_[ik.bones[1]];
  float pa, pb, pc, pd;
  ParentMatrix(parent, pa, pb, pc, pd);
  float det = pa * pd - pb * pc;
  if (std::fabs(det) < 1e-12f) return;
  float dx = target.worldX - parent.worldX, dy = target.worldY - parent.worldY;
  float tx = (pd * dx - pb * dy) / det, ty = (pa * dy - pc * dx) / det;
  // The parent's local matrix without its rotation: L = R(rotation) M.
  float hx = parent.ashearX * kDegRad, hy = parent.ashearY * kDegRad;
  float ma = std::cos(hx) * parent.ascaleX, mb = -std::sin(hy) * parent.ascaleY;
  float mc = std::sin(hx) * parent.ascaleX, md = std::cos(hy) * parent.ascaleY;
  // The vector from the parent's origin to the child's, before the parent's rotation. Its angle
  // alpha is not 0 when the child sits off the parent's x axis, and is subtracted from the
  // parent's rotation later.
  float ux = ma * child.ax + mb * child.ay, uy = mc * child.ax + md * child.ay;
  float l1 = std::sqrt(ux * ux + uy * uy);
  float alpha = std::atan2(uy, ux);
  float crx = (child.arotation + child.ashearX) * kDegRad;
  float cl = child.data->length * child.ascaleX;
  // The child's tip carried through M, so l2 includes the parent's scale and shear, taken at the
  // child's current rotation.
  float vx = ma * std::cos(crx) * cl + mb * std::sin(crx) * cl, vy = mc * std::cos(crx) * cl + md * std::sin(crx) * cl;
  float l2 = std::sqrt(vx * vx + vy * vy);
  if (l1 < 1e-4f) return;
  float dist = std::sqrt(tx * tx + ty * ty);
  float base = std::atan2(ty, tx);
  float theta1 = base;
  if (l2 > 1e-4f && dist > 1e-4f) {
    // Law of cosines for the angle at the parent's origin. With l1 = l2 = dist = 100, cosA is 0.5,
    // or 60 degrees; a target straight along x and bend direction 1 give theta1 = -60 and then
    // theta2 = 60. At dist 250 the value is 1.25, and without the clamp acos would return NaN.
    float cosA = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist);
    cosA = std::clamp(cosA, -1.0f, 1.0f);
    theta1 = base - static_cast<float>(ik.bendDirection) * std::acos(cosA);
    if (ik.stretch && dist > l1 + l2) {
      float s = (dist / (l1 + l2) - 1) * mix + 1;
      parent.ascaleX *= s;
      child.ascaleX *= s;
      if (ik.uniform) {
        parent.ascaleY *= s;
        child.ascaleY *= s;
      }
    }
  }
  // The unstretched l1 is enough even after stretching: theta1 then equals base and the joint lies
  // on the line to the target, so the direction from it is the same.
  float ex = l1 * std::cos(theta1), ey = l1 * std::sin(theta1);
  float theta2 = std::atan2(ty - ey, tx - ex);
  float parentRotation = (theta1 - alpha) * kRadDeg;
  // The child's x axis must point along theta2: that direction in the parent's space.
  float rel = theta2 - (theta1 - alpha);
  float wx = std::cos(rel), wy = std::sin(rel);
  float mdet = ma * md - mb * mc;
  float childRotation = child.arotation;
  if (std::fabs(mdet) > 1e-12f) {
    // Takes the direction back through M, since the child's rotation is applied before the
    // parent's scale and shear. If M has no inverse, the child keeps its rotation.
    float qx = (md * wx - mb * wy) / mdet, qy = (ma * wy - mc * wx) / mdet;
    childRotation = std::atan2(qy, qx) * kRadDeg - child.ashearX;
  }
  parent.arotation += WrapDegrees(parentRotation - parent.arotation) * mix;
  child.arotation += WrapDegrees(childRotation - child.arotation) * mix;
  UpdateBone(ik.bones[0]);
}

void Skeleton::ApplyTransform(const TransformConstraintData& tc) {
  const Bone& t = bones_[tc.target];
  if (tc.local) {
    for (int index : tc.bones) {
      Bone& b = bones_[index];
      if (tc.relative) {
        b.arotation += (t.arotation + tc.offsetRotation) * tc.mixRotate;
        b.ax += (t.ax + tc.offsetX) * tc.mixX;
        b.ay += (t.ay + tc.offsetY) * tc.mixY;
        // Relative scale multiplies: a target scale of 1.5 with no offset and mix 0.5 gives a
        // factor of 1.25, and mix 0 gives 1.
        b.ascaleX *= ((t.ascaleX - 1 + tc.offsetScaleX) * tc.mixScaleX) + 1;
        b.ascaleY *= ((t.ascaleY - 1 + tc.offsetScaleY) * tc.mixScaleY) + 1;
        b.ashearY += (t.ashearY + tc.offsetShearY) * tc.mixShearY;
      } else {
        b.arotation += WrapDegrees(t.arotation + tc.offsetRotation - b.arotation) * tc.mixRotate;
        // The absolute form covers a mix-sized part of the gap: from 10 towards 30 at mix 0.25
        // gives 15.
        b.ax += (t.ax + tc.offsetX - b.ax) * tc.mixX;
        b.ay += (t.ay + tc.offsetY - b.ay) * tc.mixY;
        b.ascaleX += (t.ascaleX + tc.offsetScaleX - b.ascaleX) * tc.mixScaleX;
        b.ascaleY += (t.ascaleY + tc.offsetScaleY - b.ascaleY) * tc.mixScaleY;
        b.ashearY += WrapDegrees(t.ashearY + tc.offsetShearY - b.ashearY) * tc.mixShearY;
      }
      UpdateBone(index);
    }
    return;
  }
  float targetRotation = std::atan2(t.c, t.a);
  float targetShear = std::atan2(t.d, t.b) - targetRotation;
  float tsx = std::sqrt(t.a * t.a + t.c * t.c), tsy = std::sqrt(t.b * t.b + t.d * t.d);
  float offsetRotation = tc.offsetRotation * kDegRad, offsetShear = tc.offsetShearY * kDegRad;
  for (int index : tc.bones) {
    Bone& b = bones_[index];
    if (tc.mixRotate != 0) {
      float r = tc.relative ? targetRotation + offsetRotation
                            : targetRotation - std::atan2(b.c, b.a) + offsetRotation;
      r = WrapRadians(r) * tc.mixRotate;
      float cs = std::cos(r), sn = std::sin(r);
      float a = b.a, bb = b.b, c = b.c, d = b.d;
      // Turning both axes by the same angle keeps their lengths and the shear between them. The
      // copies are needed because each result overwrites an input of a later line.
      b.a = cs * a - sn * c;
      b.b = cs * bb - sn * d;
      b.c = sn * a + cs * c;
      b.d = sn * bb + cs * d;
    }
    if (tc.mixX != 0 || tc.mixY != 0) {
      float px, py;
      t.LocalToWorld(tc.offsetX, tc.offsetY, px, py);
      if (tc.relative) {
        b.worldX += px * tc.mixX;
        b.worldY += py * tc.mixY;
      } else {
        b.worldX += (px - b.worldX) * tc.mixX;
        b.worldY += (py - b.worldY) * tc.mixY;
      }
    }
    // One axis (a column of the matrix) towards the target's length on that axis.
    auto scaleAxis = [&](float& x, float& y, float targetLength, float offset, float mix) {
      float s = std::sqrt(x * x + y * y);
      if (mix == 0 || s <= 1e-5f) return;
      // In absolute mode an axis of length 2 with target length 3 and mix 0.5 gets f = 1.25 and
      // ends at 2.5; in relative mode the same target gives f = 2 and doubles it. An axis near
      // zero length has no direction to scale along and is skipped above.
      float f = tc.relative ? (targetLength - 1 + offset) * mix + 1 : (s + (targetLength - s + offset) * mix) / s;
      x *= f;
      y *= f;
    };
    scaleAxis(b.a, b.c, tsx, tc.offsetScaleX, tc.mixScaleX);
    scaleAxis(b.b, b.d, tsy, tc.offsetScaleY, tc.mixScaleY);
    if (tc.mixShearY != 0) {
      // Measured after the rotation and scale steps, as both may have changed the axes. Only the y
      // axis turns, at constant length; relative mode subtracts the right angle that unsheared
      // axes already have.
      float bx = std::atan2(b.c, b.a), by = std::atan2(b.d, b.b);
      float change = tc.relative ? (targetShear - kPi / 2 + offsetShear)
                                 : targetShear - (by - bx) + offsetShear;
      float angle = by + WrapRadians(change) * tc.mixShearY;
      float len = std::sqrt(b.b * b.b + b.d * b.d);
      b.b = std::cos(angle) * len;
      b.d = std::sin(angle) * len;
    }
    // Without this, rebuilding the bone from its applied pose would undo the world-space change,
    // and later constraints would start from old values.
    UpdateAppliedFromWorld(b);
  }
}

}  // namespace Corvanta::Player::Spine
