#pragma once
// The engine's video player: a component that plays one clip into an RGBA texture (row 0 at
// the bottom) and hands its sound to a VideoAudioOutput.
//
//   auto* player = object->AddComponent<platform::VideoPlayer>();
//   player->url = "/path/clip.mp4";        // a local file, or an http(s) address
//   player->isLooping = true;
//   player->Prepare();                      // or Play(), which prepares first
//   ... player->isPrepared(), player->texture() ...
//
// A worker thread opens and decodes the clip into a queue of a few converted pictures. The
// picture on show is always the one due at the player's clock, which moves on by the frame
// clock's step in every frame in which the player plays: the frame waits for the decoder
// when that picture is not decoded yet, so a headless run shows exactly the same pictures
// at the same frames whatever the speed of the machine. Preparation ends in the first frame
// after the clip was opened (a frame waits for the opening), with the first picture in the
// texture. An http(s) address is fetched whole through the shared HTTP client first.
//
// Errors (a missing, damaged or unreachable clip) reach the error handlers with a message
// from the frame loop; the player then stays unprepared.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "platform/core/Component.h"
#include "platform/media/Texture.h"

namespace platform {

enum class VideoAudioOutputMode { None, Direct };

class VideoPlayer final : public Component {
 public:
  // Longest a frame waits for the decoder (the opening, or a due picture) before it goes on
  // without it.
  static constexpr double kMaxWaitSeconds = 10.0;
  // Largest clip fetched from an address.
  static constexpr std::size_t kMaxDownloadBytes = std::size_t{512} << 20;

  VideoPlayer();
  ~VideoPlayer() override;

  // Source: a local path or an http(s) address; read by Prepare.
  std::string url;
  bool isLooping = false;
  // Play from the component's first frame on.
  bool playOnAwake = true;
  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;

  // Starts opening `url`; a player already preparing or prepared for it does nothing.
  void Prepare();
  bool isPrepared() const { return prepared_; }
  // Prepares first when needed; playback starts once prepared.
  void Play();
  void Pause();
  // Pause and back to the start.
  void Stop();
  bool isPlaying() const { return playing_ && prepared_; }

  // Time in the clip of the picture on show, in seconds.
  double time() const;
  // Seeks: the picture due at `seconds` is shown in the next frame.
  void SetTime(double seconds);
  // Pictures shown since preparation (for tests and benchmarks).
  std::int64_t presentedFrames() const { return presented_; }

  // The texture the pictures go into; null until prepared.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  int width() const;
  int height() const;
  // Seconds per picture, from the clip's frame rate; 0 until prepared.
  double frameDuration() const;

  // Number of sound tracks of the prepared clip (this player plays at most one).
  int audioTrackCount() const;
  // Volume of sound track `track`, 0 to 1 (NaN gives 0); kept for a clip prepared later.
  void SetDirectAudioVolume(int track, float volume);
  float GetDirectAudioVolume(int track) const;

  using ErrorHandler = std::function<void(VideoPlayer& source, const std::string& message)>;
  using PreparedHandler = std::function<void(VideoPlayer& source)>;
  using HandlerId = std::uint64_t;
  HandlerId AddErrorHandler(ErrorHandler handler);
  void RemoveErrorHandler(HandlerId id);
  HandlerId AddPreparedHandler(PreparedHandler handler);
  void RemovePreparedHandler(HandlerId id);

  struct Worker;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartWorker(std::string path, std::shared_ptr<const base::Bytes> bytes);
  void Shutdown();
  void Fail(const std::string& message);
  void ReportError(const std::string& message);
  void FinishPrepare();
  void AttachSound();
  void Present();

  std::unique_ptr<Worker> worker_;
  // An error is reported from the next Update, never from inside the call that found it.
  std::optional<std::string> pendingError_;
  double shownClipTime_ = 0;
  std::shared_ptr<Texture> texture_;
  std::string preparedUrl_;
  std::uint64_t request_ = 0;
  std::shared_ptr<bool> alive_;
  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
  double clock_ = 0;
  std::int64_t presented_ = 0;
  std::vector<float> volumes_{1.0f};

  template <class H>
  struct Handlers {
    HandlerId nextId = 1;
    std::vector<std::pair<HandlerId, H>> list;
  };
  Handlers<ErrorHandler> errorHandlers_;
  Handlers<PreparedHandler> preparedHandlers_;
};

}  // namespace platform
