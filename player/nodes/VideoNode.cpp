/*
 * Turns a video description into a quad whose picture comes from the platform's player. Create
 * makes a bare quad object and its material at once, and Start hands the video to the player. The
 * mesh follows in OnVideoLoad, when the texture and the size are known; built_ marks that moment,
 * and bounds and hit tests depend on it. The ready callback holds only a weak token that Destroy
 * drops, so a node can go away while its video is still loading.
 */
#include "player/nodes/VideoNode.h"

#include <cmath>

#include "platform/render/Blend.h"
#include "platform/render/MeshRenderer.h"
#include "player/data/AssetCache.h"
#include "player/nodes/RenderTextureHelpers.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

platform::MeshRenderer* RendererOf(platform::GameObject* object) {
  return object ? object->GetComponent<platform::MeshRenderer>() : nullptr;
}

// The texture coordinate of the far edge of a side of `size` texels (1, or trimmed).
float FarEdge(int size) { return size % 16 == 0 ? 1.0f : 1 - VideoNodeInstance::kEdgeTrim / static_cast<float>(size); }
// Trims the lower edge: a height of 360 is not a multiple of 16, so v starts at 1.5 / 360, about
// 0.004, while 640 gives 0.
float NearEdge(int size) { return size % 16 == 0 ? 0.0f : VideoNodeInstance::kEdgeTrim / static_cast<float>(size); }

}  // namespace

// ---- VideoNodeInstance ----------------------------------------------------------------------

VideoNodeInstance::VideoNodeInstance(std::shared_ptr<const VideoNodeDescription> description,
                                     platform::GameObject* quad, std::shared_ptr<platform::Material> material)
    : Node(description->id), description_(std::move(description)), quad_(quad), material_(std::move(material)) {}

VideoNodeInstance::~VideoNodeInstance() { Destroy(); }

bool VideoNodeInstance::Start(const VideoData& video) {
  player_ = platform::NativeVideoPlayer::Create();
  if (!player_) return false;
  // The callback captures this, which may be gone by the time it runs; the token tells.
  std::weak_ptr<char> alive = alive_;
  auto onReady = [this, alive] {
    if (!alive.expired()) OnVideoLoad();
  };
  const bool started = video.HasPath() ? player_->Load(video.path, description_->loop, onReady)
                                       : player_->Load(base::ByteSpan(video.data), description_->loop, onReady);
  if (!started) return false;
  player_->Play();
  return true;
}

void VideoNodeInstance::OnVideoLoad() {
  platform::GameObject* q = quad_.Get();
  // built_ keeps a repeated ready callback from adding a second renderer.
  if (!q || !player_ || built_) return;
  std::shared_ptr<platform::Texture> texture = player_->Texture();
  const int width = player_->Width(), height = player_->Height();
  // The sizes are divisors below. built_ stays false here, so a later callback can still build the
  // quad.
  if (!texture || width == 0 || height == 0) return;

  const VideoNodeDescription& d = *description_;
  float x = d.x, y = d.y, w = d.w, h = d.h;
  // A width near 0 asks for one that follows the video, and x is then the quad's centre: a 640 by
  // 360 video with h 180 gets w 320, and x moves left by 160. Height and y work the same way
  // below.
  if (std::fabs(d.w) < 0.01f) {
    w = d.h / static_cast<float>(height) * static_cast<float>(width);
    x -= w / 2;
  }
  if (std::fabs(d.h) < 0.01f) {
    h = d.w / static_cast<float>(width) * static_cast<float>(height);
    y -= h / 2;
  }

  material_->SetMainTexture(texture);
  // Only the right and lower edges are trimmed; the left and upper ones stay at 0 and 1.
  const platform::Vector2 uvMin{0, NearEdge(height)};
  const platform::Vector2 uvMax{FarEdge(width), 1};
  platform::MeshRenderer* renderer = q->AddComponent<platform::MeshRenderer>();
  renderer->SetMesh(QuadMeshBuilder::BuildQuad(w, h, {0, 0}, uvMin, uvMax));
  material_->SetColor({d.r, d.g, d.b, d.a});
  renderer->SetMaterial(material_);
  q->transform().localPosition = {x, y, 0};
  built_ = true;
}

void VideoNodeInstance::SetVisible(bool visible) {
  if (platform::GameObject* q = quad_.Get()) q->SetActive(visible);
  if (!player_) return;
  if (visible) {
    player_->Play();
  } else {
    player_->Pause();
  }
}

void VideoNodeInstance::SetDepth(float z) {
  if (!player_) return;
  if (platform::GameObject* q = quad_.Get()) q->transform().localPosition.z = z;
}

bool VideoNodeInstance::GetBounds(platform::Bounds& bounds) {
  platform::MeshRenderer* r = built_ ? RendererOf(quad_.Get()) : nullptr;
  if (!r) {
    bounds = {};
    return false;
  }
  bounds = r->bounds();
  return r->gameObject().activeInHierarchy();
}

bool VideoNodeInstance::HitTest(const platform::Vector2& point) {
  platform::Bounds bounds;
  GetBounds(bounds);
  if (!built_) return false;
  return bounds.Contains({point.x, point.y, bounds.center.z});
}

void VideoNodeInstance::Destroy() {
  // Dropped before anything else, so that a ready callback arriving during the teardown finds no
  // node. A second Destroy, as from the destructor, finds the members already empty and does
  // nothing.
  alive_.reset();
  if (platform::GameObject* q = quad_.Get()) {
    q->SetActive(false);
    platform::Destroy(q);
  }
  quad_ = nullptr;
  material_.reset();
  built_ = false;
  if (player_) {
    player_->Release();
    player_.reset();
  }
}

// ---- VideoNode ------------------------------------------------------------------------------

void VideoNode::Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) {
  auto* d = dynamic_cast<const VideoNodeDescription*>(description.get());
  if (!d || base::IsNullOrEmpty(d->path)) return;
  // Both loaders produce VideoData, so Create can ask for it by path without knowing which one
  // ran.
  if (d->loop) {
    registry.Request<VideoLoader>(*d->path);
  } else {
    registry.Request<VideoFileLoader>(*d->path);
  }
}

std::unique_ptr<Node> VideoNode::Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                                        TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const VideoNodeDescription>(description);
  if (!d || !parent) return nullptr;
  platform::Transform* layer = parent->GetOrAdd(d->layer);
  if (!layer) return nullptr;
  std::shared_ptr<VideoData> video =
      assets && !base::IsNullOrEmpty(d->path) ? assets->Get<VideoData>(*d->path) : nullptr;
  if (!video) return nullptr;

  platform::GameObject* quad = platform::GameObject::Create(base::OrEmpty(d->id), &layer->gameObject());
  // The new object takes over the layer of the object it hangs under.
  quad->SetLayer(layer->gameObject().layer());
  auto material = std::make_shared<platform::Material>(_shader);
  material->SetInt(platform::kSrcBlendProperty, 5);
  material->SetInt(platform::kDstBlendProperty, 10);
  material->SetInt(platform::kBlendOpProperty, 0);
  switch (d->separateAlpha) {
    case SeparateAlpha::AlphaOnRight:
      material->EnableKeyword("SEPARATE_ALPHA");
      material->SetVector("_AlphaOffset", {0.5f, 1, 0.5f, 0});
      break;
    case SeparateAlpha::AlphaOnBottom:
      material->EnableKeyword("SEPARATE_ALPHA");
      material->SetVector("_AlphaOffset", {1, 0.5f, 0, 0.5f});
      break;
    // Without the keyword the shader uses the frame's own alpha.
    case SeparateAlpha::Interleaved:
      break;
  }

  auto node = std::make_unique<VideoNodeInstance>(std::move(d), quad, std::move(material));
  // A load that does not start leaves nothing behind: the node's destruction takes the quad
  // object and the material with it.
  if (!node->Start(*video)) return nullptr;
  return node;
}

}  // namespace Corvanta::Player::Scene2DNodes
