// The video command: a full-height video centred on the scene, as a scene object of its own
// under an id made when the command is applied ("video_" + a GUID), so that a replayed event
// finds the object there and makes no second one.
#include "base/Guid.h"
#include "player/data/AssetCache.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Scene2D/Video.h"
#include "player/model/nodes/VideoNodeDescription.h"
#include "player/nodes/VideoLoader.h"
#include "player/scene/Scene2D.h"

namespace Corvanta::Player::Scene2D {

namespace Cmd = Commands::Scene2D;

void Scene2D::RequestVideoAssets(const CommandArray& commands, IAssetRegistry& registry) {
  for (const CommandPtr& command : commands) {
    auto video = std::dynamic_pointer_cast<Cmd::Video>(command);
    if (video && video->path) registry.Request<Scene2DNodes::VideoLoader>(*video->path);
  }
}

bool Scene2D::ScheduleVideoCommand(Timeline& timeline, const CommandPtr& command) {
  auto video = std::dynamic_pointer_cast<Cmd::Video>(command);
  if (!video) return false;
  const std::string videoID = "video_" + base::NewGuid();
  const platform::Handle<Scene2D> self(this);
  timeline.AddEvent(video->id, video->startTime, [self, video, videoID](float) {
    Scene2D* s = self.Get();
    if (!s || !s->objects || s->objects->Contains(videoID)) return;
    SceneObject& object = *s->objects->Set(videoID, std::make_unique<SceneObject>(videoID, s->cameraNode()));
    if (!object.root->GetOrAdd(video->layer)) return;
    auto d = std::make_shared<Scene2DNodes::VideoNodeDescription>();
    d->path = video->path;
    d->layer = video->layer;
    d->x = static_cast<float>(SceneWidth / 2);
    d->y = 0;
    d->w = 0;
    d->h = static_cast<float>(SceneHeight);
    d->loop = false;
    s->InstantiateDescription(s->resources.get(), d, *object.root, {});
    UpdateZORder(*object.root, s->_objectZSpacing);
    object.order = static_cast<std::int32_t>(s->objects->size());
    s->UpdateDrawOrder();
  });
  return true;
}

}  // namespace Corvanta::Player::Scene2D
