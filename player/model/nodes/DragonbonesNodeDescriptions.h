/*
 * Plain data records, each with a static Describe that ties its type name and field keys to the
 * members. The node records derive from NodeDescription; the area, interaction and condition types
 * have no base and are held by shared_ptr inside other records. The skin, variants, tags and
 * anchor records refer to their armature by a string id and not by pointer, so the records
 * themselves do not ensure that it exists. Only the two condition types carry logic: their Check
 * methods take the variables as an argument and keep no state between calls.
 */
#pragma once
// Descriptions of the DragonBones node types: the armature itself (DragonbonesNode) with its
// draggable bones, and the four nodes that act on an armature named by `dragonbonesID`: a skin
// from other data, variants chosen by story variables, legacy tag words, and an anchor on a bone.
// The sorted sets of the records are stored as lists of strings (membership is what counts).
#include <memory>
#include <string>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

// A grab rectangle: its centre's offset from the bone's global position, and its size.
class DragonbonesArea {
 public:
  float x = 0, y = 0, w = 0, h = 0;
  static void Describe(base::TypeBuilder<DragonbonesArea>& t) {
    t.Name(TypeNames::DragonbonesArea);
    // The keys are literals separate from the member names, so renaming a member does not rename
    // its key.
    t.Field("x", &DragonbonesArea::x).Field("y", &DragonbonesArea::y).Field("w", &DragonbonesArea::w).Field("h", &DragonbonesArea::h);
  }
};

// A bone the reader can drag, with its limits and its spring.
class DragonbonesInteraction {
 public:
  base::NullableString bone;
  float limitX = 0;
  float limitY = 0;
  float limitR = 0;
  // A newly built record already holds these non-zero spring values and a weight of 1; changing a
  // default affects records that do not set their own.
  float wobbleFactor = 0.91f;
  float wobbleSpeed = 0.06f;
  float weight = 1;
  float interactRadius = 0;
  // Null until set, which is a different state from an area that is present with zero width and
  // height.
  std::shared_ptr<DragonbonesArea> interactArea;
  bool drawBorder = false;
  static void Describe(base::TypeBuilder<DragonbonesInteraction>& t) {
    t.Name(TypeNames::DragonbonesInteraction);
    t.Field("bone", &DragonbonesInteraction::bone)
        .Field("limitX", &DragonbonesInteraction::limitX)
        .Field("limitY", &DragonbonesInteraction::limitY)
        .Field("limitR", &DragonbonesInteraction::limitR)
        .Field("wobbleFactor", &DragonbonesInteraction::wobbleFactor)
        .Field("wobbleSpeed", &DragonbonesInteraction::wobbleSpeed)
        .Field("weight", &DragonbonesInteraction::weight)
        .Field("interactRadius", &DragonbonesInteraction::interactRadius)
        .Field("interactArea", &DragonbonesInteraction::interactArea)
        .Field("drawBorder", &DragonbonesInteraction::drawBorder);
  }
};

class DragonbonesNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString path;
  // The list can be null, and so can an entry in it, so test both before using a path.
  base::NullableList<base::NullableString> atlasPaths;
  base::NullableString armature;
  base::NullableString layer;
  base::NullableString animation;
  // Holds shared pointers, so an entry can be null even when the list is present.
  base::NullableList<std::shared_ptr<DragonbonesInteraction>> interaction;
  static void Describe(base::TypeBuilder<DragonbonesNodeDescription>& t) {
    t.Name(TypeNames::DragonbonesNode).Base<Scene2D::NodeDescription>();
    t.Field("path", &DragonbonesNodeDescription::path)
        .Field("atlasPaths", &DragonbonesNodeDescription::atlasPaths)
        .Field("armature", &DragonbonesNodeDescription::armature)
        .Field("layer", &DragonbonesNodeDescription::layer)
        .Field("animation", &DragonbonesNodeDescription::animation)
        .Field("interaction", &DragonbonesNodeDescription::interaction);
  }
};

// Brings its own path and atlas list, kept apart from those in the record of the armature it acts
// on.
class DragonbonesSkinNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString dragonbonesID;
  base::NullableString path;
  base::NullableList<base::NullableString> atlasPaths;
  static void Describe(base::TypeBuilder<DragonbonesSkinNodeDescription>& t) {
    t.Name(TypeNames::DragonbonesSkinNode).Base<Scene2D::NodeDescription>();
    t.Field("dragonbonesID", &DragonbonesSkinNodeDescription::dragonbonesID)
        .Field("path", &DragonbonesSkinNodeDescription::path)
        .Field("atlasPaths", &DragonbonesSkinNodeDescription::atlasPaths);
  }
};

// Passes when (the variable is present and its value is one of `values`) differs from
// `negative`.
class DragonbonesCondition {
 public:
  // Inverts the outcome: with name "mood" and values {"sad"}, a mood of "sad" passes when this is
  // false and fails when it is true.
  bool negative = false;
  base::NullableString name;
  // Compared as whole strings by a linear search, so case matters and a duplicate changes nothing.
  // A null list matches no value.
  base::NullableList<std::string> values;
  bool Check(const base::OrderedMap<std::string, base::NullableString>& variables) const;
  static void Describe(base::TypeBuilder<DragonbonesCondition>& t) {
    t.Name(TypeNames::DragonbonesCondition);
    t.Field("negative", &DragonbonesCondition::negative)
        .Field("name", &DragonbonesCondition::name)
        .Field("values", &DragonbonesCondition::values);
  }
};

// Joins its entries with a logical and. To accept alternatives for one variable, use a single
// condition with several values: {"a", "b"} passes for either, while two conditions asking for "a"
// and for "b" can never both pass.
class DragonbonesConditions {
 public:
  base::NullableList<std::shared_ptr<DragonbonesCondition>> conditions;
  // Every condition passes (an empty or absent list passes).
  bool Check(const base::OrderedMap<std::string, base::NullableString>& variables) const;
  static void Describe(base::TypeBuilder<DragonbonesConditions>& t) {
    t.Name(TypeNames::DragonbonesConditions);
    t.Field("conditions", &DragonbonesConditions::conditions);
  }
};

class DragonbonesVariantsNodeDescription : public Scene2D::NodeDescription {
 public:
  using DisplayConditions = base::OrderedMap<std::string, std::shared_ptr<DragonbonesConditions>>;
  base::NullableString dragonbonesID;
  // Nested two deep: the outer key leads to an ordered map, whose own keys lead to the conditions.
  // A null conditions pointer differs from a record with a null list, so test the pointer before
  // calling Check.
  base::NullableDict<std::string, DisplayConditions> slots;
  // One level shallower than slots: a key leads straight to its conditions, whose pointer can also
  // be null.
  base::NullableDict<std::string, std::shared_ptr<DragonbonesConditions>> animations;
  static void Describe(base::TypeBuilder<DragonbonesVariantsNodeDescription>& t) {
    t.Name(TypeNames::DragonbonesVariantsNode).Base<Scene2D::NodeDescription>();
    t.Field("dragonbonesID", &DragonbonesVariantsNodeDescription::dragonbonesID)
        .Field("slots", &DragonbonesVariantsNodeDescription::slots)
        .Field("animations", &DragonbonesVariantsNodeDescription::animations);
  }
};

class DragonbonesTagsNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString dragonbonesID;
  // Held as one string, unlike ignoreSlots; this record does not split it.
  base::NullableString tags;
  // The list itself can be null but its entries cannot, unlike those of atlasPaths above.
  base::NullableList<std::string> ignoreSlots;
  static void Describe(base::TypeBuilder<DragonbonesTagsNodeDescription>& t) {
    t.Name(TypeNames::DragonbonesTagsNode).Base<Scene2D::NodeDescription>();
    t.Field("dragonbonesID", &DragonbonesTagsNodeDescription::dragonbonesID)
        .Field("tags", &DragonbonesTagsNodeDescription::tags)
        .Field("ignoreSlots", &DragonbonesTagsNodeDescription::ignoreSlots);
  }
};

// Has no layer, x or y of its own, unlike AnchorNodeDescription; an armature id and a bone name
// say where it belongs.
class DragonbonesAnchorNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString dragonbonesID;
  base::NullableString bone;
  float scale = 1;
  static void Describe(base::TypeBuilder<DragonbonesAnchorNodeDescription>& t) {
    t.Name(TypeNames::DragonbonesAnchorNode).Base<Scene2D::NodeDescription>();
    t.Field("dragonbonesID", &DragonbonesAnchorNodeDescription::dragonbonesID)
        .Field("bone", &DragonbonesAnchorNodeDescription::bone)
        .Field("scale", &DragonbonesAnchorNodeDescription::scale);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
