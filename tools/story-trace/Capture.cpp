/*
 * Counts the presented frames, renders the cameras for those that are shown or kept, and passes
 * copies of the kept ones to threads that encode them. FrameSchedule decides by frame number, and
 * PictureWriter's threads share one queue under one mutex. Capture::Open hooks callbacks holding
 * `this` into platform::Graphics, so the Capture has to stay in place until Finish removes them.
 */
#include "Capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/Log.h"
#include "platform/audio/AudioEngine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Png.h"
#include "platform/render/Screen.h"

namespace storytrace {

// With times but no interval, every_ stays 0 and only the times count. The sorting is what the
// binary searches below rely on.
FrameSchedule::FrameSchedule(int every, const std::vector<double>& at) : every_(every) {
  if (every_ <= 0 && at.empty()) every_ = kDefaultEvery;
  for (double s : at) at_.push_back(FrameAt(s));
  std::sort(at_.begin(), at_.end());
}

// Rounds up: 0.11 s is 6.6 frames and gives frame 7.
std::int64_t FrameSchedule::FrameAt(double seconds) {
  // A millionth of a frame absorbs the rounding of decimal times.
  return static_cast<std::int64_t>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

bool FrameSchedule::Wants(std::int64_t frame) const {
  if (every_ > 0 && frame % every_ == 0) return true;
  return std::binary_search(at_.begin(), at_.end(), frame);
}

// Uses half the hardware threads, from 1 to 4, and a queue of twice that: 6 threads give 3 workers
// and 6 waiting pictures. hardware_concurrency may return 0, hence the max.
PictureWriter::PictureWriter() {
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t count = std::clamp<std::size_t>(hardware / 2, 1, 4);
  most_ = 2 * count;
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

PictureWriter::~PictureWriter() { Finish(); }

// Pictures being encoded no longer count as waiting. notify_all is needed because Add and the
// workers wait on the same condition variable.
void PictureWriter::Add(std::string path, std::unique_ptr<platform::Texture> picture) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.size() < most_; });
  jobs_.push_back({std::move(path), std::move(picture)});
  changed_.notify_all();
}

void PictureWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Stopping alone does not end a worker; it leaves only when the queue is empty, so every
    // picture added is still tried.
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++busy_;
    changed_.notify_all();
    // Encoding runs without the lock, so Add and the other workers can go on meanwhile.
    lock.unlock();
    std::string error;
    const bool ok = platform::WritePng(*job.picture, job.path, &error);
    lock.lock();
    --busy_;
    if (!ok && !failed_) {
      failed_ = true;
      std::cerr << "story-trace: --frames: cannot write " << job.path << ": " << error << "\n";
    }
    changed_.notify_all();
  }
}

// A second call finds no workers and only repeats the result, so the destructor can follow an
// explicit Finish. failed_ is read without the lock because the threads have been joined.
bool PictureWriter::Finish() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
  return !failed_;
}

bool FrameSchedule::WantsAnyOf(std::int64_t first, std::int64_t last) const {
  if (last < first) return false;
  // Rounds `first` up to a multiple of every_: for 61 and 60, (61 + 59) / 60 * 60 is 120, wanted
  // if `last` reaches it.
  if (every_ > 0 && (first + every_ - 1) / every_ * every_ <= last) return true;
  const auto at = std::lower_bound(at_.begin(), at_.end(), first);
  return at != at_.end() && *at <= last;
}

bool Capture::Open(const CaptureOptions& options, platform::Window* window) {
  window_ = window;
  if (!options.framesDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.framesDir, ec);
    if (ec || !std::filesystem::is_directory(options.framesDir)) {
      std::cerr << "story-trace: --frames: cannot make the folder " << options.framesDir
                << (ec ? ": " + ec.message() : std::string()) << "\n";
      return false;
    }
    dir_ = options.framesDir;
    schedule_.emplace(options.every, options.at);
    writer_ = std::make_unique<PictureWriter>();
  }
  if (!options.wavFile.empty()) {
    wav_ = platform::WavAudioSink::Open(options.wavFile, platform::WavAudioSink::Format::Pcm16);
    if (!wav_) {
      std::cerr << "story-trace: --wav: cannot write " << options.wavFile << "\n";
      return false;
    }
    platform::AudioEngine::Shared().SetOutput(wav_);
  }
  platform::Graphics::SetPresenter([this] { Present(); });
  platform::Graphics::SetFrameDrawnQuery([this] { return WillDraw(frame_); });
  platform::Graphics::SetFramesAheadQuery([this](double seconds) {
    // Rounds up, so 0.04 s (2.4 frames) asked at frame 10 covers frames 10 to 13.
    const auto ahead = static_cast<std::int64_t>(std::ceil(std::max(0.0, seconds) * FrameSchedule::kFramesPerSecond));
    return window_ || (schedule_ && schedule_->WantsAnyOf(frame_, frame_ + ahead));
  });
  return true;
}

void Capture::Present() {
  // Counted before the early return, so frame numbers keep to simulated time when frames are not
  // drawn.
  const std::int64_t frame = frame_++;
  if (!WillDraw(frame)) return;
  platform::Camera::RenderAll();
  if (window_) window_->Show(*platform::Screen::target());
  if (!Wanted(frame)) return;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
  const platform::RenderTexture& screen = *platform::Screen::target();
  auto copy = std::make_unique<platform::Texture>(screen.Width(), screen.Height());
  // At a window, the picture is what the window shows.
  const bool shown = window_ && window_->ReadPixels(*copy);
  if (window_ && !shown) base::LogWarning("story-trace: cannot read the window's pixels; writing the screen's");
  if (!shown) std::copy(screen.Pixels().begin(), screen.Pixels().end(), copy->Pixels().begin());
  // writer_ is set here, because Open creates it together with the schedule that Wanted needs.
  writer_->Add((std::filesystem::path(dir_) / name).string(), std::move(copy));
  ++written_;
}

bool Capture::Finish() {
  // The callbacks go first, since Present uses the writer that is released below.
  platform::Graphics::SetPresenter(nullptr);
  platform::Graphics::SetFrameDrawnQuery(nullptr);
  platform::Graphics::SetFramesAheadQuery(nullptr);
  bool ok = true;
  if (writer_) {
    ok = writer_->Finish();
    writer_.reset();
  }
  if (wav_) {
    // The engine lets go of the sink before it is closed. Without a WAV file, an output set by the
    // caller stays.
    platform::AudioEngine::Shared().SetOutput(nullptr);
    if (!wav_->Close()) {
      std::cerr << "story-trace: --wav: writing the sound file failed\n";
      ok = false;
    }
    wav_.reset();
  }
  return ok;
}

}  // namespace storytrace
