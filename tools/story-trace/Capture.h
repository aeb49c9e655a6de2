#pragma once
// What story-trace keeps of a run besides its transcript: PNG pictures of chosen frames and the
// whole run's mix as a WAV file.
//
// Frame k is the frame at simulated time k/60 s from the start of the run (frame 0 the first).
// Only the frames that are written are rendered: the presenter of the frame's present step
// draws the cameras for a chosen frame and does nothing for the others, and the renderer is
// told which frames those are (Graphics::SetFrameDrawnQuery), so that captures into textures
// wait for them too.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/WavAudioSink.h"
#include "platform/media/Texture.h"
#include "platform/render/Window.h"

namespace storytrace {

struct CaptureOptions {
  std::string framesDir;  // empty: no pictures
  int every = 0;          // 0: not given
  std::vector<double> at;  // simulated seconds, as given
  int width = 1280;
  int height = 720;
  std::string wavFile;  // empty: no sound file
  std::uint64_t seed = 0;
};

// The frames to write: every Nth (0, N, 2N, ...) and the first at or after each time of `at`;
// every 60th when neither is given.
class FrameSchedule {
 public:
  static constexpr int kFramesPerSecond = 60;
  static constexpr int kDefaultEvery = 60;

  FrameSchedule(int every, const std::vector<double>& at);
  bool Wants(std::int64_t frame) const;
  // Whether it wants any frame of [first, last].
  bool WantsAnyOf(std::int64_t first, std::int64_t last) const;

  // The first frame at or after `seconds` (a whole-frame time such as 0.1 s, 6/60, is frame 6
  // even though 0.1 × 60 is a hair above 6 in binary).
  static std::int64_t FrameAt(double seconds);

 private:
  int every_;
  std::vector<std::int64_t> at_;  // sorted
};

// Writes PNG files on worker threads, so that encoding one picture overlaps playing and
// rendering the next: each job owns a copy of the pixels. At most a few pictures wait at once
// (Add blocks meanwhile), which bounds the memory held.
class PictureWriter {
 public:
  PictureWriter();
  ~PictureWriter();
  void Add(std::string path, std::unique_ptr<platform::Texture> picture);
  // Waits for every picture; false (each failure said once on stderr) when one could not be
  // written.
  bool Finish();

 private:
  void Work();

  struct Job {
    std::string path;
    std::unique_ptr<platform::Texture> picture;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::size_t busy_ = 0;
  std::size_t most_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  std::vector<std::thread> workers_;
};

// Installs the presenter and the WAV output for a run; Finish closes the sound file.
class Capture {
 public:
  // False, with the reason on stderr naming the option, when the folder or file cannot be made.
  // `window`, when given, shows every frame.
  bool Open(const CaptureOptions& options, platform::Window* window = nullptr);
  // Closes the WAV file (its header written) and takes the presenter off; false, with a line on
  // stderr, when a picture or the sound file could not be written.
  bool Finish();

  std::int64_t framesPresented() const { return frame_; }
  std::int64_t framesWritten() const { return written_; }

 private:
  void Present();
  bool Wanted(std::int64_t frame) const { return schedule_ && schedule_->Wants(frame); }
  bool WillDraw(std::int64_t frame) const { return window_ || Wanted(frame); }

  platform::Window* window_ = nullptr;
  std::string dir_;
  std::unique_ptr<PictureWriter> writer_;
  std::optional<FrameSchedule> schedule_;
  std::shared_ptr<platform::WavAudioSink> wav_;
  std::int64_t frame_ = 0;
  std::int64_t written_ = 0;
};

}  // namespace storytrace
