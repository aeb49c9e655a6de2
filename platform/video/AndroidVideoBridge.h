#pragma once
// What the Android video back end needs of the device, as small interfaces: the app's Java
// player class ("com.quenloft.nativevideoplayer.NativeVideoPlayer") and its objects, the
// native blit plug-in ("nativevideoplayerblit") that copies the player's external OpenGL ES
// texture into an ordinary one, and the engine's render thread. A device build implements
// them over JNI, dlsym and the engine's plug-in events; tests use scriptable fakes.
//
// Calls that reach Java may throw (a Java exception comes out as a C++ exception with its
// message); the back end catches them where it says so.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/media/Texture.h"

namespace platform {

// One Java player object (a local reference until Dispose).
class AndroidVideoPlayerObject {
 public:
  virtual ~AndroidVideoPlayerObject() = default;
  virtual bool videoWithPath(const std::string& path, bool loop) = 0;
  // The video bytes as a Java byte array.
  virtual bool videoWithData(std::span<const std::int8_t> data, bool loop) = 0;
  virtual bool isReady() = 0;
  // Sizes in pixels, negative while not yet known.
  virtual int getVideoWidth() = 0;
  virtual int getVideoHeight() = 0;
  // The OpenGL ES texture the player renders into.
  virtual int createGLESTexture() = 0;
  // True when a new frame was latched into that texture.
  virtual bool updateGLES() = 0;
  virtual void playVideo() = 0;
  virtual void pauseVideo() = 0;
  virtual void stopVideo() = 0;
  virtual void releaseVideo() = 0;
  virtual void releaseSurface() = 0;
  // Lets go of the object's reference.
  virtual void Dispose() = 0;
};

// The Java class and the thread attachment of the Android runtime.
class AndroidVideoRuntime {
 public:
  virtual ~AndroidVideoRuntime() = default;
  // The class's static isAvailable.
  virtual bool IsAvailable() = 0;
  // A new object from the class's constructor without arguments; null when none came.
  virtual std::unique_ptr<AndroidVideoPlayerObject> NewPlayer() = 0;
  // Attaches the calling thread to the runtime (the render thread, before any Java call).
  virtual void AttachCurrentThread() = 0;
};

// The native functions of the blit plug-in.
class AndroidBlitPlugin {
 public:
  virtual ~AndroidBlitPlugin() = default;
  virtual std::intptr_t Create() = 0;
  // The id of the output texture.
  virtual std::int32_t Initialize(std::intptr_t blit, std::int32_t width, std::int32_t height,
                                  std::int32_t sourceTexture) = 0;
  // Copies the current frame to the output texture.
  virtual void Update(std::intptr_t blit) = 0;
  virtual void Destroy(std::intptr_t blit) = 0;
};

enum class GraphicsDeviceType { OpenGLES2, OpenGLES3, Vulkan, Other };

struct AndroidVideoPlatform {
  GraphicsDeviceType graphics = GraphicsDeviceType::Other;
  std::shared_ptr<AndroidVideoRuntime> runtime;
  std::shared_ptr<AndroidBlitPlugin> blit;
  // Runs `event(eventId)` on the engine's render thread, later.
  std::function<void(std::function<void(int)> event, int eventId)> issueRenderEvent;
  // An engine texture over a native texture: width × height, RGBA, no mipmaps, linear.
  std::function<std::shared_ptr<Texture>(std::int32_t nativeTexture, int width, int height)>
      wrapNativeTexture;
};

}  // namespace platform
