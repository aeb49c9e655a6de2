#pragma once
// The video node type: a video file played by the platform's video player into a texture,
// shown as a tinted quad in a scene layer once the player reports it ready (the quad's size
// may follow the video's aspect ratio, so it cannot be built earlier). Frames with a separate
// matte picture beside or below the colour picture take their alpha from it (VideoShader.h).
//
// Looping videos are loaded into memory (VideoLoader); videos played once are played from the
// provider's local file when it has one (VideoFileLoader).
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/media/NativeVideoPlayer.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "player/model/nodes/VideoNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"
#include "player/nodes/VideoLoader.h"

namespace Corvanta::Player::Scene2DNodes {

class VideoNodeInstance : public Node {
 public:
  // Texture coordinates stop this far (in texels) short of an edge whose size is not a
  // multiple of 16, where decoders leave padding.
  static constexpr float kEdgeTrim = 1.5f;

  VideoNodeInstance(std::shared_ptr<const VideoNodeDescription> description, platform::GameObject* quad,
                    std::shared_ptr<platform::Material> material);
  ~VideoNodeInstance() override;

  // Makes the player and starts loading `video` (from its path, else its bytes), then asks it
  // to play; false when no player can be made or the load does not start.
  bool Start(const VideoData& video);

  // Shows and plays, or hides and pauses.
  void SetVisible(bool visible) override;
  // The quad's local z (x and y kept); only once a player exists.
  void SetDepth(float z) override;
  // Empty bounds and false until the quad is built; then the quad's world bounds, true while
  // it is active in the hierarchy.
  bool GetBounds(platform::Bounds& bounds) override;
  // Inside the bounds (at their centre's depth); false until the quad is built.
  bool HitTest(const platform::Vector2& point) override;
  // Destroys the quad object, drops the material and releases the video. A ready callback
  // that arrives afterwards does nothing.
  void Destroy() override;

  platform::GameObject* quad() const { return quad_.Get(); }
  const std::shared_ptr<platform::Material>& material() const { return material_; }
  platform::NativeVideoPlayer* player() const { return player_.get(); }
  // Whether the quad has been built.
  bool ready() const { return built_; }
  const VideoNodeDescription& description() const { return *description_; }

 private:
  // The player's ready callback: sizes, textures and builds the quad.
  void OnVideoLoad();

  std::shared_ptr<const VideoNodeDescription> description_;
  platform::Handle<platform::GameObject> quad_;
  std::shared_ptr<platform::Material> material_;
  std::unique_ptr<platform::NativeVideoPlayer> player_;
  bool built_ = false;
  // Held by the ready callback weakly: gone with Destroy.
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

class VideoNode : public NodeTypeComponent<VideoNodeDescription> {
 public:
  // The shader of the video materials (VideoShader.h).
  std::shared_ptr<const platform::Shader> _shader;

  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  // Asks for `path` with VideoLoader when the video loops, with VideoFileLoader when not;
  // nothing for an empty path.
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  // Null without a layer chain, without the loaded video, or when its load does not start
  // (the quad object and material made for it are destroyed again).
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
