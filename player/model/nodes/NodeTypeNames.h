#pragma once
// The stored type names of the node description records, in one table. Scene data images name
// each record by these; a record nested in a node type is "<namespace>.<NodeType>+<Record>".
// Node kinds added later put their names here too. Names marked "chosen" are ours: the stored
// form of those records is not fixed by any existing scene data.
namespace Corvanta::Player::Scene2DNodes::TypeNames {

// Scene data base records (namespace Corvanta.Player.Scene2D).
inline constexpr char NodeDescription[] = "Corvanta.Player.Scene2D.NodeDescription";
inline constexpr char LayerDescription[] = "Corvanta.Player.Scene2D.LayerDescription";
inline constexpr char MissingDescription[] = "Corvanta.Player.Scene2D.MissingDescription";  // never stored

// Node types (namespace Corvanta.Player.Scene2DNodes).
inline constexpr char TransformNode[] = "Corvanta.Player.Scene2DNodes.TransformNode+Description";
inline constexpr char TextNode[] = "Corvanta.Player.Scene2DNodes.TextNode+Description";
inline constexpr char TextAlignment[] = "Corvanta.Player.Scene2DNodes.TextNode+TextAlignment";  // chosen
inline constexpr char AnchorNode[] = "Corvanta.Player.Scene2DNodes.AnchorNode+Description";
inline constexpr char SpineNode[] = "Corvanta.Player.Scene2DNodes.SpineNode+Description";
inline constexpr char SpineSkinNode[] = "Corvanta.Player.Scene2DNodes.SpineSkinNode+Description";
inline constexpr char AnimationNode[] = "Corvanta.Player.Scene2DNodes.AnimationNode+Description";
inline constexpr char ImageNode[] = "Corvanta.Player.Scene2DNodes.ImageNode+Description";
inline constexpr char BlendMode[] = "Corvanta.Player.Scene2DNodes.ImageNode+BlendMode";  // chosen
inline constexpr char ImageScrollNode[] = "Corvanta.Player.Scene2DNodes.ImageScrollNode+Description";
inline constexpr char SequenceNode[] = "Corvanta.Player.Scene2DNodes.SequenceNode+Description";
inline constexpr char SequenceFrame[] = "Corvanta.Player.Scene2DNodes.SequenceNode+Frame";  // chosen
inline constexpr char VariantsNode[] = "Corvanta.Player.Scene2DNodes.VariantsNode+Description";
inline constexpr char VideoNode[] = "Corvanta.Player.Scene2DNodes.VideoNode+Description";
inline constexpr char SeparateAlpha[] = "Corvanta.Player.Scene2DNodes.VideoNode+SeparateAlpha";  // chosen
inline constexpr char ParticlesNode[] = "Corvanta.Player.Scene2DNodes.ParticlesNode+Description";

// Legacy node types (namespace Corvanta.Player.Scene2DNodes.Legacy).
inline constexpr char BreathNode[] = "Corvanta.Player.Scene2DNodes.Legacy.BreathNode+Description";
inline constexpr char CameraAlphaNode[] = "Corvanta.Player.Scene2DNodes.Legacy.CameraAlphaNode+Description";

// DragonBones node types; nested records are named after the class that holds them.
inline constexpr char DragonbonesNode[] = "Corvanta.Player.Scene2DNodes.DragonbonesNode+Description";
inline constexpr char DragonbonesInteraction[] = "Corvanta.Player.Scene2DNodes.DragonbonesNode+Interaction";
inline constexpr char DragonbonesArea[] = "Corvanta.Player.Scene2DNodes.DragonbonesNode+Area";
inline constexpr char DragonbonesSkinNode[] = "Corvanta.Player.Scene2DNodes.DragonbonesSkinNode+Description";
inline constexpr char DragonbonesVariantsNode[] = "Corvanta.Player.Scene2DNodes.DragonbonesVariantsNode+Description";
inline constexpr char DragonbonesCondition[] = "Corvanta.Player.Scene2DNodes.DragonbonesVariantsNode+Condition";
inline constexpr char DragonbonesConditions[] = "Corvanta.Player.Scene2DNodes.DragonbonesVariantsNode+Conditions";
inline constexpr char DragonbonesTagsNode[] = "Corvanta.Player.Scene2DNodes.DragonbonesTagsNode+Description";
inline constexpr char DragonbonesAnchorNode[] = "Corvanta.Player.Scene2DNodes.DragonbonesAnchorNode+Description";
}  // namespace Corvanta::Player::Scene2DNodes::TypeNames
