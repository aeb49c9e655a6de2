/*
 * Pairs each of the four node types as a type component, whose Create builds the node from a
 * description, and an instance that sits in the scene. The instances keep plain pointers to scene
 * nodes and own none of them. Skin, variants and tags share ownership of their description, while
 * the anchor keeps just two names. Control comes in through the overrides: visibility for skin and
 * tags, story variables for variants, position and layer queries for the anchor.
 */
#pragma once
// The node types that act on an armature node of the same scene, named by its id: a skin from
// other data, variants chosen by story variables, legacy tag words, and an anchor on a bone.
#include <memory>

#include "player/model/nodes/DragonbonesNodeDescriptions.h"
#include "player/nodes/AnchorNode.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/dragonbones/DragonbonesNode.h"

namespace Corvanta::Player::Scene2DNodes {

// The armature node `id` below `root`, or null.
DragonbonesNodeInstance* FindDragonbones(TransformNodeInstance* root, const base::NullableString& id);
// The first armature node in a depth-first walk of `node`'s children, or null.
DragonbonesNodeInstance* FindAnyDragonbones(TransformNodeInstance* node);

// Shares ownership of the skin asset, so the asset lives at least as long as this node. Unlike its
// siblings it has no target field: no armature pointer is kept between calls, only the root to
// search from.
class DragonbonesSkinNodeInstance : public Node {
 public:
  DragonbonesSkinNodeInstance(std::shared_ptr<const DragonbonesSkinNodeDescription> description,
                              std::shared_ptr<DragonBonesAsset> skin, TransformNodeInstance* root);
  void SetVisible(bool on) override;

 private:
  std::shared_ptr<const DragonbonesSkinNodeDescription> description_;
  std::shared_ptr<DragonBonesAsset> skin_;
  // Not owned; this node must not be used after the root is gone.
  TransformNodeInstance* root_;
  // False at construction, so a new node counts as not shown until it is told otherwise.
  bool visible_ = false;
};

class DragonbonesVariantsNodeInstance : public Node {
 public:
  DragonbonesVariantsNodeInstance(std::shared_ptr<const DragonbonesVariantsNodeDescription> description,
                                  TransformNodeInstance* root);
  void SetVariables(const NodeVariables& variables) override;

 private:
  std::shared_ptr<const DragonbonesVariantsNodeDescription> description_;
  TransformNodeInstance* root_;
  // Starts null, since the constructor is handed a root and not an armature. It is a plain pointer
  // and does not keep the armature alive.
  DragonbonesNodeInstance* target_ = nullptr;
};

// Reacts to visibility, not to variables. ParseTags returns a vector of pairs, not a map, so the
// groups keep a definite order.
class DragonbonesTagsNodeInstance : public Node {
 public:
  DragonbonesTagsNodeInstance(std::shared_ptr<const DragonbonesTagsNodeDescription> description, TransformNodeInstance* root);
  void SetVisible(bool on) override;
  // "hair:red,long,eyes:blue" -> hair [red, long], eyes [blue]; pieces without a group go to "tag".
  static std::vector<std::pair<std::string, std::vector<std::string>>> ParseTags(const std::string& tags);

 private:
  // Not const, so it can store what it finds in target_ without that field being mutable.
  DragonbonesNodeInstance* FindTarget();
  std::shared_ptr<const DragonbonesTagsNodeDescription> description_;
  TransformNodeInstance* root_;
  DragonbonesNodeInstance* target_ = nullptr;
};

class DragonbonesAnchorNodeInstance : public AnchorNodeInstance {
 public:
  // Takes both names by value, so the node has its own copies and needs no description afterwards.
  // Either name may be null.
  DragonbonesAnchorNodeInstance(const base::NullableString& id, TransformNodeInstance* parent,
                                base::NullableString dragonbonesID, base::NullableString bone);
  platform::Vector2 AnchorPosition() override;
  // Returns a reference, so the string must outlive the call; a local would dangle.
  const base::NullableString& AnchorLayer() const override;

 private:
  // Const so that the const AnchorLayer can call it as well as AnchorPosition.
  DragonbonesNodeInstance* Target() const;
  TransformNodeInstance* parent_;
  base::NullableString dragonbonesID_, bone_;
  // Mutable because Target is const and could not otherwise store the armature here.
  mutable DragonbonesNodeInstance* target_ = nullptr;
};

class DragonbonesSkinNode : public NodeTypeComponent<DragonbonesSkinNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  // The only one of the four with something to preload: its instance takes a ready
  // DragonBonesAsset in the constructor.
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description, TransformNodeInstance* parent) override;
};

class DragonbonesVariantsNode : public NodeTypeComponent<DragonbonesVariantsNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  // Empty because the variants instance takes no asset, just its description and the root.
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description, TransformNodeInstance* parent) override;
};

class DragonbonesTagsNode : public NodeTypeComponent<DragonbonesTagsNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description, TransformNodeInstance* parent) override;
};

class DragonbonesAnchorNode : public NodeTypeComponent<DragonbonesAnchorNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description, TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
