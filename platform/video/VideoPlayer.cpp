/*
 * Plays a clip by decoding on a worker thread and copying due pictures into a texture on the main
 * thread. Preparing starts the worker, after a download if the source is a web address. Update
 * then polls it, makes the texture and the sound output once the first picture is ready, and from
 * there advances the clock and presents. Pictures pass from the worker through a short queue, and
 * their buffers go back through a pool. A seek raises a serial number, by which pictures and sound
 * decoded for an older position are recognised and dropped.
 */
#include "platform/video/VideoPlayer.h"

// Sections: the decoding worker, preparation, presenting, controls, handlers.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/net/HttpClient.h"
#include "platform/video/VideoAudioOutput.h"
#include "platform/video/VideoDecoder.h"

namespace platform {

namespace {

// Pictures decoded ahead of the one on show.
constexpr std::size_t kQueuedPictures = 3;
// A picture counts as due this much before its time, so that a clock summed from float
// steps (1/25 s is a little less than 0.04 as a float) does not show it one frame late.
constexpr double kDueSlack = 0.0005;
// Sound kept for the output while the clip is being prepared: two seconds of stereo.
constexpr std::size_t kMaxPendingSound = 2 * 48000 * 2;

bool IsWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline() {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(VideoPlayer::kMaxWaitSeconds));
}

}  // namespace

// --- the decoding worker -------------------------------------------------------------------

// Everything the decoding thread shares with the main thread, under `mutex`. The thread opens
// the clip, decodes its first picture and only then reports Ready, so that a prepared player
// always has a picture to show.
struct VideoPlayer::Worker {
  enum class State { Opening, Ready, Failed };
  struct Picture {
    std::vector<std::uint8_t> pixels;
    double time = 0;      // on the player's clock (loops add up)
    double clipTime = 0;  // in the clip
    std::uint64_t serial = 0;
  };

  std::string path;
  std::shared_ptr<const base::Bytes> bytes;
  // Set once by the main thread (under `mutex`, with audioAttached); used by the thread after.
  std::unique_ptr<VideoAudioOutput> audio;
  bool audioAttached = false;
  std::vector<float> pendingSound;

  std::mutex mutex;
  // Serves both directions, work for the thread and news for the main thread, so signals use
  // notify_all and each waiter tests its own condition.
  std::condition_variable changed;
  // Leaves Opening once and does not return to it. The size, frame time and sound flag below are
  // written before that, so the main thread may read them without the lock afterwards.
  State state = State::Opening;
  std::string error;
  int width = 0;
  int height = 0;
  double frameDuration = 0;
  bool hasSound = false;
  std::deque<Picture> queue;
  std::vector<std::vector<std::uint8_t>> pool;
  // Raised by each seek. The thread keeps the value it last took up, and a difference means that
  // its work belongs to an older position.
  std::uint64_t serial = 0;
  bool seekPending = false;
  double seekTarget = 0;
  // Set by the thread when no more pictures will come; a seek clears it.
  bool ended = false;
  bool looping = false;
  bool stop = false;
  std::thread thread;

  void Run();
  // Decodes on until a picture is queued; false at the end or on failure (`ended` is set).
  bool DecodePicture(VideoDecoder& decoder, std::uint64_t mySerial, double& loopOffset,
                     bool& pictureSinceRewind);
};

// The first picture is decoded before Ready is set, so a clip that opens but shows nothing fails
// here. The locked scope around the sizes ends first because DecodePicture takes the mutex itself.
void VideoPlayer::Worker::Run() {
  std::string openError;
  auto decoder = bytes ? VideoDecoder::OpenBytes(bytes, &openError)
                       : VideoDecoder::OpenFile(path, &openError);
  double loopOffset = 0;
  bool pictureSinceRewind = false;
  std::uint64_t mySerial = 0;
  if (decoder) {
    {
      std::lock_guard lock(mutex);
      width = decoder->Width();
      height = decoder->Height();
      frameDuration = decoder->FrameDuration();
      hasSound = decoder->HasSound();
    }
    if (!DecodePicture(*decoder, mySerial, loopOffset, pictureSinceRewind)) {
      std::lock_guard lock(mutex);
      openError = decoder->Error().empty() ? "the video has no picture that can be decoded"
                                           : decoder->Error();
      decoder.reset();
    }
  }
  {
    std::lock_guard lock(mutex);
    if (!decoder) {
      state = State::Failed;
      error = openError;
      changed.notify_all();
      return;
    }
    state = State::Ready;
    changed.notify_all();
  }
  for (;;) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return stop || seekPending || (!ended && queue.size() < kQueuedPictures); });
      if (stop) return;
      if (seekPending) {
        seekPending = false;
        // The serial is taken over together with the target, so a seek made while SeekTo runs
        // unlocked is seen as a newer one and handled on the next round.
        mySerial = serial;
        const double target = seekTarget;
        lock.unlock();
        const bool ok = decoder->SeekTo(target);
        loopOffset = 0;
        pictureSinceRewind = false;
        lock.lock();
        // A failed seek counts as the end, or Present would keep waiting for a picture. If a newer
        // seek is pending, that one decides.
        if (!ok && serial == mySerial && !seekPending) {
          ended = true;
          changed.notify_all();
        }
        continue;
      }
    }
    DecodePicture(*decoder, mySerial, loopOffset, pictureSinceRewind);
  }
}

bool VideoPlayer::Worker::DecodePicture(VideoDecoder& decoder, std::uint64_t mySerial,
                                        double& loopOffset, bool& pictureSinceRewind) {
  for (;;) {
    const VideoDecoder::Result r = decoder.Next();
    if (r == VideoDecoder::Result::Sound) {
      {
        std::lock_guard lock(mutex);
        if (stop || seekPending || serial != mySerial) return false;
        if (!audioAttached) {
          // Sound decoded before the output exists (preparation) waits for it.
          const auto& block = decoder.Sound();
          if (pendingSound.size() + block.size() <= kMaxPendingSound) {
            pendingSound.insert(pendingSound.end(), block.begin(), block.end());
          }
          continue;
        }
      }
      // The pointer does not change once audioAttached is seen, so Push can run without the lock.
      // With no output the sound is dropped.
      if (audio) audio->Push(decoder.Sound());
      continue;
    }
    if (r == VideoDecoder::Result::Picture) {
      std::vector<std::uint8_t> pixels;
      {
        std::lock_guard lock(mutex);
        if (!pool.empty()) {
          pixels = std::move(pool.back());
          pool.pop_back();
        }
      }
      // The conversion runs outside the lock, so the main thread is not held up by it.
      pixels.resize(static_cast<std::size_t>(decoder.Width()) * decoder.Height() * 4);
      decoder.ConvertPicture(pixels.data());
      pictureSinceRewind = true;
      std::lock_guard lock(mutex);
      // A seek may have arrived during the conversion; the picture is then out of date and only
      // its buffer is kept.
      if (stop || seekPending || serial != mySerial) {
        pool.push_back(std::move(pixels));
        return false;
      }
      queue.push_back({std::move(pixels), loopOffset + decoder.PictureTime(), decoder.PictureTime(),
                       mySerial});
      changed.notify_all();
      return true;
    }
    // The end: a looping clip starts again (unless it gave no picture at all, which would
    // loop for ever without showing anything).
    const double clipLength = decoder.LastPictureTime() + decoder.FrameDuration();
    bool again = false;
    {
      std::lock_guard lock(mutex);
      again = looping && r == VideoDecoder::Result::End && pictureSinceRewind;
    }
    // clipLength had to be taken before the rewind, which resets LastPictureTime. For a 2 s clip
    // at 25 pictures a second it is 1.96 + 0.04 = 2.00, so the second round's first picture is due
    // at 2.00 on the clock while its clip time is 0.
    if (again && decoder.Rewind()) {
      loopOffset += clipLength;
      pictureSinceRewind = false;
      continue;
    }
    std::lock_guard lock(mutex);
    // With a newer seek waiting, this end is out of date and must not be announced.
    if (serial == mySerial && !seekPending) {
      ended = true;
      if (r == VideoDecoder::Result::Failed && error.empty()) error = decoder.Error();
      changed.notify_all();
    }
    return false;
  }
}

// --- preparation ---------------------------------------------------------------------------

VideoPlayer::VideoPlayer() : alive_(std::make_shared<bool>(true)) {}

VideoPlayer::~VideoPlayer() { Shutdown(); }

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDestroy() {
  Shutdown();
  *alive_ = false;
}

// Can be called at any stage, and repeatedly. The join comes before the worker is freed because
// the thread runs on a plain pointer to it; it may have to wait for the decoding step in progress.
void VideoPlayer::Shutdown() {
  if (request_) {
    HttpClient::Shared().Cancel(request_);
    request_ = 0;
  }
  if (worker_) {
    {
      // Set under the mutex, or the thread could test its condition, miss the signal and sleep on
      // while join waits for it.
      std::lock_guard lock(worker_->mutex);
      worker_->stop = true;
    }
    worker_->changed.notify_all();
    if (worker_->thread.joinable()) worker_->thread.join();
    worker_.reset();
  }
  preparing_ = false;
}

// Does nothing while this same source is being prepared or is ready; after a failure both flags
// are off, so a new call tries again. playWhenPrepared_ is left alone because Play sets it before
// coming here.
void VideoPlayer::Prepare() {
  if ((preparing_ || prepared_) && preparedUrl_ == url) return;
  Shutdown();
  texture_.reset();
  prepared_ = false;
  pendingError_.reset();
  playing_ = false;
  clock_ = 0;
  presented_ = 0;
  preparedUrl_ = url;
  preparing_ = true;
  if (url.empty()) {
    Fail("no video source");
    return;
  }
  if (!IsWebAddress(url)) {
    StartWorker(url, nullptr);
    return;
  }
  HttpRequest request;
  request.url = url;
  request.maxBodyBytes = kMaxDownloadBytes;
  std::weak_ptr<bool> alive = alive_;
  const std::string address = url;
  request_ = HttpClient::Shared().Send(std::move(request), [this, alive, address](HttpResponse r) {
    // A late answer must not touch a destroyed player or one that has moved to another source.
    // `alive` is tested first, since the other tests read members.
    if (alive.expired() || !*alive.lock() || preparedUrl_ != address || !preparing_) return;
    request_ = 0;
    if (!r.Succeeded()) {
      Fail("cannot download " + address + ": " + r.ErrorText());
    } else {
      StartWorker({}, std::make_shared<const base::Bytes>(std::move(r.body)));
    }
  });
}

void VideoPlayer::StartWorker(std::string path, std::shared_ptr<const base::Bytes> bytes) {
  worker_ = std::make_unique<Worker>();
  // The fields are filled before the thread starts, so they need no lock.
  worker_->path = std::move(path);
  worker_->bytes = std::move(bytes);
  worker_->looping = isLooping;
  worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
}

// Only stores the message; the next Update reports it, so error handlers do not run inside Prepare
// or the download's callback.
void VideoPlayer::Fail(const std::string& message) {
  Shutdown();
  pendingError_ = message;
}

void VideoPlayer::ReportError(const std::string& message) {
  // Works on a copy, so a handler may add or remove handlers. One removed during the pass is still
  // called in it.
  auto handlers = errorHandlers_.list;
  for (auto& [id, handler] : handlers) {
    try {
      handler(*this, message);
    } catch (const std::exception& e) {
      base::LogError(std::string("VideoPlayer: error handler failed: ") + e.what());
    }
  }
}

void VideoPlayer::Update() {
  if (pendingError_) {
    const std::string message = std::move(*pendingError_);
    pendingError_.reset();
    ReportError(message);
    return;
  }
  if (!worker_) return;
  if (preparing_) {
    Worker& w = *worker_;
    Worker::State state;
    std::string error;
    {
      std::unique_lock lock(w.mutex);
      w.changed.wait_until(lock, Deadline(), [&] { return w.state != Worker::State::Opening; });
      state = w.state;
      error = w.error;
    }
    if (state == Worker::State::Opening) return;  // a slow opening is looked at again next frame
    if (state == Worker::State::Failed) {
      // The thread is gone before the handlers run, so one of them may call Prepare again. The
      // error was copied out above because the worker is freed here.
      Shutdown();
      ReportError(error);
      return;
    }
    FinishPrepare();
    return;
  }
  if (!prepared_) return;
  {
    std::lock_guard lock(worker_->mutex);
    if (worker_->looping != isLooping) {
      worker_->looping = isLooping;
      worker_->changed.notify_all();
    }
  }
  if (playing_) clock_ += static_cast<double>(App::Current().clock().deltaTime());
  Present();
}

// The order matters: the output gets the stored sound, the first picture reaches the texture, a
// waiting Play takes effect, and only then do the handlers run, so they see the finished state.
void VideoPlayer::FinishPrepare() {
  preparing_ = false;
  prepared_ = true;
  texture_ = std::make_shared<Texture>(worker_->width, worker_->height, "VideoTexture");
  texture_->wrapMode = TextureWrapMode::Clamp;
  clock_ = 0;
  AttachSound();
  Present();
  if (playWhenPrepared_) {
    playWhenPrepared_ = false;
    playing_ = true;
    if (worker_->audio) worker_->audio->SetPlaying(true);
  }
  auto handlers = preparedHandlers_.list;
  for (auto& [id, handler] : handlers) {
    try {
      handler(*this);
    } catch (const std::exception& e) {
      base::LogError(std::string("VideoPlayer: prepared handler failed: ") + e.what());
    }
  }
}

// The sound output is made once the clip is known to have sound; what was decoded meanwhile
// goes to it first.
void VideoPlayer::AttachSound() {
  Worker& w = *worker_;
  std::unique_ptr<VideoAudioOutput> output;
  if (audioOutputMode == VideoAudioOutputMode::Direct && w.hasSound) output = VideoAudioOutput::Create();
  if (output) {
    output->SetVolume(volumes_[0]);
    output->SetPlaying(false);
  }
  std::lock_guard lock(w.mutex);
  // The stored sound goes out and audioAttached is set under one lock, so the thread's next block
  // can only come after it. The flag is set without an output too, which ends the storing.
  if (output && !w.pendingSound.empty()) output->Push(w.pendingSound);
  w.pendingSound = {};
  w.audio = std::move(output);
  w.audioAttached = true;
}

// --- presenting ----------------------------------------------------------------------------

// Shows the last picture due at the clock. When the queue runs dry before the end of the clip,
// the next picture's time is unknown, so the frame waits for it: only then is it certain that
// the picture on show is the one due.
void VideoPlayer::Present() {
  Worker& w = *worker_;
  const auto deadline = Deadline();
  std::unique_lock lock(w.mutex);
  for (;;) {
    while (!w.queue.empty() && w.queue.front().serial != w.serial) {
      w.pool.push_back(std::move(w.queue.front().pixels));
      w.queue.pop_front();
    }
    std::optional<Worker::Picture> due;
    // Keeps only the newest due picture. With 0.04, 0.08 and 0.12 queued and the clock at 0.10,
    // 0.04 goes back to the pool, 0.08 is shown and 0.12 stays.
    while (!w.queue.empty() && w.queue.front().time <= clock_ + kDueSlack) {
      if (due) w.pool.push_back(std::move(due->pixels));
      due = std::move(w.queue.front());
      w.queue.pop_front();
    }
    if (due) {
      w.changed.notify_all();
      // `due` has left the queue, so the copy can run unlocked while the thread fills the free
      // places.
      lock.unlock();
      auto out = texture_->Pixels();
      if (out.size() == due->pixels.size()) std::memcpy(out.data(), due->pixels.data(), out.size());
      shownClipTime_ = due->clipTime;
      ++presented_;
      lock.lock();
      w.pool.push_back(std::move(due->pixels));
      continue;  // pictures that came during the copy may be due as well
    }
    // A picture left in the queue lies in the future, so the one on show is right. After a seek to
    // 3.0 s that lands on a key picture at 2.0 s, the loop runs through those between until one
    // after 3.0 is queued or the time is up.
    if (!w.queue.empty() || w.ended) return;
    // The deadline is fixed for the whole call, so early wake-ups do not lengthen the wait.
    if (w.changed.wait_until(lock, deadline) == std::cv_status::timeout && w.queue.empty() &&
        !w.ended) {
      base::LogWarning("VideoPlayer: the decoder fell behind; " + url + " shows an older picture");
      return;
    }
  }
}

// --- controls ------------------------------------------------------------------------------

void VideoPlayer::Play() {
  if (!prepared_) {
    playWhenPrepared_ = true;
    if (!preparing_ || preparedUrl_ != url) Prepare();
    return;
  }
  if (playing_) return;
  playing_ = true;
  if (worker_ && worker_->audio) worker_->audio->SetPlaying(true);
}

void VideoPlayer::Pause() {
  // Also takes back a Play that is still waiting for the preparation.
  playWhenPrepared_ = false;
  if (!playing_) return;
  playing_ = false;
  if (worker_ && worker_->audio) worker_->audio->SetPlaying(false);
}

// The picture on show stays until an Update presents the first one. During preparation only the
// waiting Play is cancelled.
void VideoPlayer::Stop() {
  Pause();
  SetTime(0);
}

// The clip time of the picture on show, not the clock, so it starts again with each loop and
// follows a seek only once a new picture is presented.
double VideoPlayer::time() const { return shownClipTime_; }

void VideoPlayer::SetTime(double seconds) {
  if (!worker_ || !prepared_) return;
  // Negative, NaN and infinite values all mean the start.
  const double t = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
  Worker& w = *worker_;
  {
    // One locked step: the thread must not see the new serial without its target, and Present must
    // not find an old picture or the old end.
    std::lock_guard lock(w.mutex);
    ++w.serial;
    w.seekPending = true;
    w.seekTarget = t;
    w.ended = false;
    for (auto& p : w.queue) w.pool.push_back(std::move(p.pixels));
    w.queue.clear();
  }
  w.changed.notify_all();
  if (w.audio) w.audio->Clear();
  clock_ = t;
}

int VideoPlayer::width() const { return texture_ ? texture_->Width() : 0; }
int VideoPlayer::height() const { return texture_ ? texture_->Height() : 0; }
double VideoPlayer::frameDuration() const {
  return prepared_ && worker_ ? worker_->frameDuration : 0;
}

int VideoPlayer::audioTrackCount() const {
  return prepared_ && worker_ && worker_->hasSound ? 1 : 0;
}

// Tracks 0 to 63 are remembered and others ignored, but only track 0 reaches the output. Setting
// track 3 on a shorter list grows it to four, with full volume in the gaps. NaN becomes silence.
void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track < 0 || track > 63) return;
  const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (static_cast<std::size_t>(track) >= volumes_.size()) volumes_.resize(track + 1, 1.0f);
  volumes_[track] = v;
  if (track == 0 && worker_ && worker_->audio) worker_->audio->SetVolume(v);
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= volumes_.size()) return 1.0f;
  return volumes_[track];
}

// --- handlers ------------------------------------------------------------------------------

VideoPlayer::HandlerId VideoPlayer::AddErrorHandler(ErrorHandler handler) {
  // Ids count up, so an old id does not remove a newer handler.
  const HandlerId id = errorHandlers_.nextId++;
  errorHandlers_.list.emplace_back(id, std::move(handler));
  return id;
}

void VideoPlayer::RemoveErrorHandler(HandlerId id) {
  std::erase_if(errorHandlers_.list, [id](const auto& e) { return e.first == id; });
}

VideoPlayer::HandlerId VideoPlayer::AddPreparedHandler(PreparedHandler handler) {
  const HandlerId id = preparedHandlers_.nextId++;
  preparedHandlers_.list.emplace_back(id, std::move(handler));
  return id;
}

void VideoPlayer::RemovePreparedHandler(HandlerId id) {
  std::erase_if(preparedHandlers_.list, [id](const auto& e) { return e.first == id; });
}

}  // namespace platform
