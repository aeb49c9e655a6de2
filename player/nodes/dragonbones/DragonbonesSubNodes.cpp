/*
 * Lets other scene nodes act on a DragonBones armature placed elsewhere in the same tree, found by
 * id from the root or, for tags without an id, by taking the first one met. Showing a skin or tags
 * node, or handing new variables to a variants node, pushes a skin, slot displays or an animation
 * into that armature; the anchor works the other way and reads a bone position and layer from it.
 * A lookup that finds no armature leaves the call without effect, or gives the anchor the origin
 * and a null layer.
 */
#include "player/nodes/dragonbones/DragonbonesSubNodes.h"

#include <algorithm>

#include "player/data/AssetCache.h"

namespace Corvanta::Player::Scene2DNodes {
namespace {

// Builds the loader's key list: skeleton first, then the atlases in order. Null entries become
// empty strings instead of being dropped, so the later atlases keep their positions.
std::vector<std::string> AssetKeys(const base::NullableString& path, const base::NullableList<base::NullableString>& atlases) {
  std::vector<std::string> keys{path.value_or("")};
  if (atlases)
    for (const auto& a : *atlases) keys.push_back(a.value_or(""));
  return keys;
}

// A null list contains nothing.
bool Contains(const base::NullableList<std::string>& list, const std::string& value) {
  return list && std::find(list->begin(), list->end(), value) != list->end();
}

}  // namespace

// The cast also gives null when the id belongs to a node of another type, so callers need just one
// null test.
DragonbonesNodeInstance* FindDragonbones(TransformNodeInstance* root, const base::NullableString& id) {
  if (!root) return nullptr;
  return dynamic_cast<DragonbonesNodeInstance*>(root->FindNode(id));
}

// Depth-first in child order: a group's whole subtree is searched before its next sibling. With
// children [group holding B, A], B is found, not A.
DragonbonesNodeInstance* FindAnyDragonbones(TransformNodeInstance* node) {
  if (!node) return nullptr;
  for (const auto& child : node->Children()) {
    if (auto* db = dynamic_cast<DragonbonesNodeInstance*>(child.get())) return db;
    if (auto* group = dynamic_cast<TransformNodeInstance*>(child.get()))
      if (auto* found = FindAnyDragonbones(group)) return found;
  }
  return nullptr;
}

// --- skin -----------------------------------------------------------------------------------

DragonbonesSkinNodeInstance::DragonbonesSkinNodeInstance(std::shared_ptr<const DragonbonesSkinNodeDescription> description,
                                                         std::shared_ptr<DragonBonesAsset> skin, TransformNodeInstance* root)
    : Node(description->id), description_(std::move(description)), skin_(std::move(skin)), root_(root) {
  SetVisible(true);
}

// Acts on a change only, so repeated shows do not replace the skin again. Hiding just records the
// state and leaves the armature wearing this skin.
void DragonbonesSkinNodeInstance::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  if (!on) return;
  if (auto* target = FindDragonbones(root_, description_->dragonbonesID)) target->ReplaceSkin(skin_);
}

void DragonbonesSkinNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  const auto* d = dynamic_cast<const DragonbonesSkinNodeDescription*>(description.get());
  if (!d || !d->path) return;
  registry.Request<DragonbonesLoader>(AssetKeys(d->path, d->atlasPaths));
}

std::unique_ptr<Node> DragonbonesSkinNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                                  TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const DragonbonesSkinNodeDescription>(description);
  if (!d || !assets || !parent || !d->path) return nullptr;
  // The keys must be built exactly as in Preload, since they identify the asset requested there.
  auto skin = assets->Get<DragonBonesAsset>(AssetKeys(d->path, d->atlasPaths));
  if (!skin) return nullptr;
  return std::make_unique<DragonbonesSkinNodeInstance>(d, std::move(skin), parent->Root());
}

// --- variants -------------------------------------------------------------------------------

DragonbonesVariantsNodeInstance::DragonbonesVariantsNodeInstance(
    std::shared_ptr<const DragonbonesVariantsNodeDescription> description, TransformNodeInstance* root)
    : Node(description->id), description_(std::move(description)), root_(root) {}

// The lookup is repeated on each call until it succeeds, so the armature may be created after this
// node. From then on the found pointer is reused.
void DragonbonesVariantsNodeInstance::SetVariables(const NodeVariables& variables) {
  if (!target_) target_ = FindDragonbones(root_, description_->dragonbonesID);
  if (!target_) return;
  if (description_->slots) {
    for (const auto& [slot, displays] : *description_->slots) {
      base::NullableString chosen;
      for (const auto& [display, conditions] : displays) {
        // The first entry that passes wins, and one without conditions always passes, so it serves
        // as a default when placed last. If none passes, chosen stays null and that null is still
        // sent to the slot.
        if (!conditions || conditions->Check(variables)) {
          chosen = display;
          break;
        }
      }
      target_->SetSlotDisplay(slot, chosen);
    }
  }
  if (description_->animations) {
    // Same first-match order as the slots, but with no match Animate is not called at all.
    for (const auto& [animation, conditions] : *description_->animations) {
      if (!conditions || conditions->Check(variables)) {
        target_->Animate(animation, -1);
        break;
      }
    }
  }
}

std::unique_ptr<Node> DragonbonesVariantsNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                                      TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const DragonbonesVariantsNodeDescription>(description);
  if (!d || !parent) return nullptr;
  return std::make_unique<DragonbonesVariantsNodeInstance>(d, parent->Root());
}

// --- tags -----------------------------------------------------------------------------------

DragonbonesTagsNodeInstance::DragonbonesTagsNodeInstance(std::shared_ptr<const DragonbonesTagsNodeDescription> description,
                                                         TransformNodeInstance* root)
    : Node(description->id), description_(std::move(description)), root_(root) {
  // Applies the tags at creation, so the armature must already be in the tree to be affected here;
  // otherwise the next show tries again.
  SetVisible(true);
}

// Splits comma-separated text into named word groups; words before any name go to "tag". For
// example "red,hat:cap,bow,,eye:" gives tag [red], hat [cap, bow] and eye with no words.
std::vector<std::pair<std::string, std::vector<std::string>>> DragonbonesTagsNodeInstance::ParseTags(const std::string& tags) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  // Finds or appends a group, so a repeated name adds to its earlier group and first-seen order is
  // kept. The returned reference is good only until another group is appended.
  auto group = [&](const std::string& name) -> std::vector<std::string>& {
    for (auto& g : groups)
      if (g.first == name) return g.second;
    groups.emplace_back(name, std::vector<std::string>{});
    return groups.back().second;
  };
  std::string current = "tag";
  std::size_t start = 0;
  while (start <= tags.size()) {
    const std::size_t comma = tags.find(',', start);
    const std::string piece = tags.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Moving past the end after the last piece is what stops the loop, because its test still
    // admits start equal to the size.
    start = comma == std::string::npos ? tags.size() + 1 : comma + 1;
    if (piece.empty()) continue;
    const std::size_t colon = piece.find(':');
    if (colon == std::string::npos) {
      group(current).push_back(piece);
    } else if (colon > 0) {
      // Only the first colon splits: "a:b:c" gives group a the word "b:c". A piece starting with a
      // colon is dropped and the current group stays.
      current = piece.substr(0, colon);
      auto& words = group(current);
      if (colon + 1 < piece.size()) words.push_back(piece.substr(colon + 1));
    }
  }
  return groups;
}

// Only a lookup by id is remembered; without an id the tree is searched anew each time.
DragonbonesNodeInstance* DragonbonesTagsNodeInstance::FindTarget() {
  if (target_) return target_;
  if (!description_->dragonbonesID) return FindAnyDragonbones(root_);
  target_ = FindDragonbones(root_, description_->dragonbonesID);
  return target_;
}

// Keeps no shown state, so every show applies the tags again, while hiding leaves the slots as
// they are.
void DragonbonesTagsNodeInstance::SetVisible(bool on) {
  if (!on) return;
  DragonbonesNodeInstance* target = FindTarget();
  if (!target) return;
  const auto* names = target->GetSlotDisplayNames();
  if (!names) return;
  // A null tag text is no tags at all.
  const auto groups = ParseTags(description_->tags.value_or(""));
  for (const auto& [slot, displays] : *names) {
    if (Contains(description_->ignoreSlots, slot)) continue;
    for (const auto& [group, words] : groups) {
      // A group applies to slots whose names start with its name: "hat" covers "hat_front" but not
      // "big_hat".
      if (slot.rfind(group, 0) != 0) continue;
      // Clearing first means a group with no words, or with no matching display, leaves the slot
      // at null. The group loop does not stop here, so when several groups fit one slot the last
      // of them decides.
      target->SetSlotDisplay(slot, std::nullopt);
      if (words.empty()) continue;
      // Display order decides, not word order: displays [cap_red, bow_blue] with words [bow, cap]
      // select cap_red.
      for (const std::string& display : displays) {
        const bool match = std::any_of(words.begin(), words.end(),
                                       [&](const std::string& w) { return display.find(w) != std::string::npos; });
        if (match) {
          target->SetSlotDisplay(slot, display);
          break;
        }
      }
    }
  }
}

std::unique_ptr<Node> DragonbonesTagsNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                                  TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const DragonbonesTagsNodeDescription>(description);
  if (!d || !parent) return nullptr;
  return std::make_unique<DragonbonesTagsNodeInstance>(d, parent->Root());
}

// --- anchor ---------------------------------------------------------------------------------

DragonbonesAnchorNodeInstance::DragonbonesAnchorNodeInstance(const base::NullableString& id, TransformNodeInstance* parent,
                                                             base::NullableString dragonbonesID, base::NullableString bone)
    : AnchorNodeInstance(id, parent, std::nullopt), parent_(parent), dragonbonesID_(std::move(dragonbonesID)), bone_(std::move(bone)) {}

DragonbonesNodeInstance* DragonbonesAnchorNodeInstance::Target() const {
  if (!target_) target_ = FindDragonbones(parent_ ? parent_->Root() : nullptr, dragonbonesID_);
  return target_;
}

// Reads the bone's current pose on each call and maps it from armature space to world space
// through the armature object's transform.
platform::Vector2 DragonbonesAnchorNodeInstance::AnchorPosition() {
  DragonbonesNodeInstance* target = Target();
  if (!target || !bone_ || !target->armatureObject()) return {0, 0};
  DragonBones::Bone* bone = target->armature()->FindBone(*bone_);
  if (!bone) return {0, 0};
  const platform::Vector3 world = target->armatureObject()->transform().TransformPoint({bone->globalX(), bone->globalY(), 0});
  return {world.x, world.y};
}

const base::NullableString& DragonbonesAnchorNodeInstance::AnchorLayer() const {
  // Static because the function returns a reference, which must outlive the call.
  static const base::NullableString kNone;
  DragonbonesNodeInstance* target = Target();
  return target ? target->layerName() : kNone;
}

std::unique_ptr<Node> DragonbonesAnchorNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                                    TransformNodeInstance* parent) {
  const auto* d = dynamic_cast<const DragonbonesAnchorNodeDescription*>(description.get());
  if (!d || !parent) return nullptr;
  auto node = std::make_unique<DragonbonesAnchorNodeInstance>(d->id, parent, d->dragonbonesID, d->bone);
  node->SetScale(d->scale);
  return node;
}

}  // namespace Corvanta::Player::Scene2DNodes
