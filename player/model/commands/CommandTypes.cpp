/*
 * Adds the classes of the chapter script to the global type registry, one line per class. What the
 * registry learns about a class comes from that class's static Describe, which gives a TypeBuilder
 * the stored name, the base class and the fields; this code only decides which classes take part
 * and in what order. Shared bases such as Command, MoveObject and MoveCamera stand before the
 * classes that name them in Base<>. The includes are needed in full, since a forward declaration
 * would not be enough to use a class's Describe.
 */
#include "player/model/commands/CommandTypes.h"

#include "player/model/commands/Audio/PlayAmbient.h"
#include "player/model/commands/Audio/PlayBGM.h"
#include "player/model/commands/Audio/PlayCommand.h"
#include "player/model/commands/Audio/PlaySFX.h"
#include "player/model/commands/Audio/PlayVoice.h"
#include "player/model/commands/Audio/StopAllSFX.h"
#include "player/model/commands/Audio/StopAllVoices.h"
#include "player/model/commands/Audio/StopAmbient.h"
#include "player/model/commands/Audio/StopBGM.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Command.h"
#include "player/model/commands/Condition.h"
#include "player/model/commands/Content.h"
#include "player/model/commands/Experimental/TextBoxLeftMargin.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/Jump.h"
#include "player/model/commands/QTE/Count.h"
#include "player/model/commands/QTE/Rythm.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/AnimateObject.h"
#include "player/model/commands/Scene2D/CameraColor.h"
#include "player/model/commands/Scene2D/CameraFollow.h"
#include "player/model/commands/Scene2D/FlipObject.h"
#include "player/model/commands/Scene2D/FollowObject.h"
#include "player/model/commands/Scene2D/MoveCamera.h"
#include "player/model/commands/Scene2D/MoveCameraID.h"
#include "player/model/commands/Scene2D/MoveCameraIDS.h"
#include "player/model/commands/Scene2D/MoveCameraXY.h"
#include "player/model/commands/Scene2D/MoveObject.h"
#include "player/model/commands/Scene2D/MoveObjectID.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/commands/Scene2D/Particles.h"
#include "player/model/commands/Scene2D/PushObjectFront.h"
#include "player/model/commands/Scene2D/RemoveObject.h"
#include "player/model/commands/Scene2D/SetObjectClickable.h"
#include "player/model/commands/Scene2D/SetObjectColor.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/commands/Scene2D/ShakeCamera.h"
#include "player/model/commands/Scene2D/Video.h"
#include "player/model/commands/SceneTransition/Blend.h"
#include "player/model/commands/SceneTransition/Fade.h"
#include "player/model/commands/SceneTransition/Mask.h"
#include "player/model/commands/SceneTransition/PageCurl.h"
#include "player/model/commands/SceneTransition/Shader.h"
#include "player/model/commands/SceneTransition/TransitionCommand.h"
#include "player/model/commands/SceneTransition/WaterDrop.h"
#include "player/model/commands/SceneTransition/Zoom.h"
#include "player/model/commands/UI/ChapterEnd.h"
#include "player/model/commands/UI/Choice.h"
#include "player/model/commands/UI/EpisodeEnd.h"
#include "player/model/commands/UI/HideText.h"
#include "player/model/commands/UI/JumpToChapter.h"
#include "player/model/commands/UI/Popup.h"
#include "player/model/commands/UI/PopupYesNo.h"
#include "player/model/commands/UI/Text.h"
#include "player/model/commands/UI/WaitInput.h"

namespace Corvanta::Player::Commands {

// A new command takes two edits here: its include above and a Register line placed after its base.
// If the line is forgotten the class still compiles, but the registry is not told of its stored
// name by this function. LegacyCommand has no line because it is an interface without a Describe;
// ObjectTransition, which implements it, names only Command as its base.
void RegisterCommandTypes() {
  // Held by reference so that the registrations land in the shared registry; plain auto would ask
  // for a local copy that is lost on return.
  auto& r = base::TypeRegistry::Global();
  // The root goes first: its Describe covers id and startTime, which derived commands inherit
  // instead of listing again.
  r.Register<Corvanta::Player::Command>();
  // MetaCommand and InteractiveCommand add no fields and are marked Abstract; they are here to
  // serve as bases, Content naming the first, QTE::Count and QTE::Rythm the second.
  r.Register<Corvanta::Player::MetaCommand>();
  r.Register<Corvanta::Player::InteractiveCommand>();
  r.Register<Corvanta::Player::Chapter>();
  // A nested class gets a line of its own next to its outer class, as Rythm::Color does at the end
  // of the list.
  r.Register<Corvanta::Player::Chapter::CommandState>();
  r.Register<Corvanta::Player::Commands::Jump>();
  r.Register<Corvanta::Player::Commands::Expression>();
  r.Register<Corvanta::Player::Commands::Condition>();
  // Registered even though it is rewritten before play, because a chapter that is read or written
  // can still contain it.
  r.Register<Corvanta::Player::Commands::Content>();
  r.Register<Corvanta::Player::Commands::UI::Text>();
  r.Register<Corvanta::Player::Commands::UI::HideText>();
  r.Register<Corvanta::Player::Commands::UI::WaitInput>();
  r.Register<Corvanta::Player::Commands::UI::Popup>();
  r.Register<Corvanta::Player::Commands::UI::PopupYesNo>();
  r.Register<Corvanta::Player::Commands::UI::ChapterEnd>();
  r.Register<Corvanta::Player::Commands::UI::JumpToChapter>();
  r.Register<Corvanta::Player::Commands::UI::EpisodeEnd>();
  // Fade, Blend, Mask, PageCurl and Shader name this class in Base<>, so it precedes them.
  r.Register<Corvanta::Player::Commands::SceneTransition::TransitionCommand>();
  r.Register<Corvanta::Player::Commands::SceneTransition::Fade>();
  r.Register<Corvanta::Player::Commands::SceneTransition::Blend>();
  r.Register<Corvanta::Player::Commands::SceneTransition::Mask>();
  r.Register<Corvanta::Player::Commands::SceneTransition::PageCurl>();
  r.Register<Corvanta::Player::Commands::SceneTransition::WaterDrop>();
  r.Register<Corvanta::Player::Commands::SceneTransition::Zoom>();
  r.Register<Corvanta::Player::Commands::SceneTransition::Shader>();
  r.Register<Corvanta::Player::Commands::Scene2D::AddObject>();
  r.Register<Corvanta::Player::Commands::Scene2D::RemoveObject>();
  // Describes objectID, time and easing once for the object moves, so MoveObjectXY adds just x, y
  // and scale.
  r.Register<Corvanta::Player::Commands::Scene2D::MoveObject>();
  r.Register<Corvanta::Player::Commands::Scene2D::MoveObjectXY>();
  r.Register<Corvanta::Player::Commands::Scene2D::MoveObjectID>();
  r.Register<Corvanta::Player::Commands::Scene2D::FollowObject>();
  r.Register<Corvanta::Player::Commands::Scene2D::AnimateObject>();
  r.Register<Corvanta::Player::Commands::Scene2D::SetObjectVars>();
  r.Register<Corvanta::Player::Commands::Scene2D::SetObjectColor>();
  r.Register<Corvanta::Player::Commands::Scene2D::FlipObject>();
  r.Register<Corvanta::Player::Commands::Scene2D::PushObjectFront>();
  r.Register<Corvanta::Player::Commands::Scene2D::SetObjectClickable>();
  // This chain is three levels deep: MoveCameraIDS builds on MoveCameraID, which builds on
  // MoveCamera, and the lines keep that order.
  r.Register<Corvanta::Player::Commands::Scene2D::MoveCamera>();
  r.Register<Corvanta::Player::Commands::Scene2D::MoveCameraXY>();
  r.Register<Corvanta::Player::Commands::Scene2D::MoveCameraID>();
  r.Register<Corvanta::Player::Commands::Scene2D::MoveCameraIDS>();
  r.Register<Corvanta::Player::Commands::Scene2D::CameraFollow>();
  r.Register<Corvanta::Player::Commands::Scene2D::ShakeCamera>();
  r.Register<Corvanta::Player::Commands::Scene2D::CameraColor>();
  r.Register<Corvanta::Player::Commands::Scene2D::Particles>();
  r.Register<Corvanta::Player::Commands::Scene2D::Video>();
  r.Register<Corvanta::Player::Commands::QTE::Count>();
  r.Register<Corvanta::Player::Commands::Experimental::TextBoxLeftMargin>();
  r.Register<Corvanta::Player::Commands::Audio::PlayCommand>();
  r.Register<Corvanta::Player::Commands::Audio::PlayBGM>();
  r.Register<Corvanta::Player::Commands::Audio::PlayAmbient>();
  r.Register<Corvanta::Player::Commands::Audio::PlaySFX>();
  r.Register<Corvanta::Player::Commands::Audio::PlayVoice>();
  r.Register<Corvanta::Player::Commands::Audio::StopAllSFX>();
  r.Register<Corvanta::Player::Commands::Audio::StopAllVoices>();
  r.Register<Corvanta::Player::Commands::Audio::StopBGM>();
  r.Register<Corvanta::Player::Commands::Audio::StopAmbient>();
  r.Register<Corvanta::Player::Commands::UI::Choice>();
  // PremiumChoice has no include named after it; its declaration arrives through the headers
  // above, so keep this line in mind when trimming them.
  r.Register<Corvanta::Player::Commands::UI::PremiumChoice>();
  // The Type enum of this command has no line here; its names come from the DescribeEnum overload
  // beside the class.
  r.Register<Corvanta::Player::Commands::Scene2D::ObjectTransition>();
  r.Register<Corvanta::Player::Commands::QTE::Rythm>();
  // Comes after Rythm although Rythm has three fields of this type, so the order of the list
  // follows bases and not the types of fields.
  r.Register<Corvanta::Player::Commands::QTE::Rythm::Color>();
}

}  // namespace Corvanta::Player::Commands
