#include "Capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/audio/AudioEngine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Png.h"
#include "platform/render/Screen.h"

namespace storytrace {

FrameSchedule::FrameSchedule(int every, const std::vector<double>& at) : every_(every) {
  if (every_ <= 0 && at.empty()) every_ = kDefaultEvery;
  for (double s : at) at_.push_back(FrameAt(s));
  std::sort(at_.begin(), at_.end());
}

std::int64_t FrameSchedule::FrameAt(double seconds) {
  // A millionth of a frame absorbs the rounding of decimal times.
  return static_cast<std::int64_t>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

bool FrameSchedule::Wants(std::int64_t frame) const {
  if (every_ > 0 && frame % every_ == 0) return true;
  return std::binary_search(at_.begin(), at_.end(), frame);
}

bool Capture::Open(const CaptureOptions& options) {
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
  return true;
}

void Capture::Present() {
  const std::int64_t frame = frame_++;
  if (!WillDraw(frame)) return;
  platform::Camera::RenderAll();
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
  const std::string path = (std::filesystem::path(dir_) / name).string();
  std::string error;
  if (!platform::WritePng(*platform::Screen::target(), path, &error)) {
    std::cerr << "story-trace: --frames: cannot write " << path << ": " << error << "\n";
    failed_ = true;  // said once; the story plays on
    return;
  }
  ++written_;
}

bool Capture::Finish() {
  platform::Graphics::SetPresenter(nullptr);
  platform::Graphics::SetFrameDrawnQuery(nullptr);
  bool ok = !failed_;
  if (wav_) {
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
