#pragma once
// The back end for Apple devices. This platform has no Apple player: the native handle stays
// -1, so the back end is never available and refuses every load; the controls do nothing and
// Release destroys its texture if it has one.
#include <memory>
#include <string>

#include "platform/video/NativeVideoPlayerImpl.h"

namespace platform {

class NativeVideoPlayer_Apple final : public NativeVideoPlayerImpl {
 public:
  static bool IsAvailable() { return false; }

  const char* TypeName() const override { return "NativeVideoPlayer_Apple"; }
  std::shared_ptr<platform::Texture> Texture() const override { return texture_; }
  bool LoadLocal(const std::string&, bool) override { return handle_ >= 0; }
  bool LoadUrl(const std::string&, bool) override { return handle_ >= 0; }
  bool LoadData(base::ByteSpan, bool) override { return handle_ >= 0; }
  bool IsReady() const override { return texture_ != nullptr; }
  void SetVolume(float) override {}
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  void Update() override {}
  void Release() override {
    if (texture_) texture_->Destroy();
    texture_.reset();
  }

  // Tests: a texture the back end holds, as a native player would have made it.
  void AdoptTexture(std::shared_ptr<platform::Texture> texture) { texture_ = std::move(texture); }

 private:
  int handle_ = -1;
  std::shared_ptr<platform::Texture> texture_;
};

}  // namespace platform
