#pragma once
// FFmpeg behind one small class: opens a clip from a file or from bytes, and reads it picture
// by picture and sound block by sound block, converting pictures to RGBA rows (bottom row
// first, as textures hold them) and sound to interleaved float stereo at 48 kHz.
//
// Clips are outside data. Every byte is read through our own I/O callbacks: the library never
// opens a path, an address or a second file that a clip names, and only the container formats
// a video file can be (MP4 family, Matroska/WebM, AVI, MPEG-TS) are probed. Pictures larger
// than kMaxPixels are refused before anything is allocated for them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Bytes.h"

namespace platform {

class VideoDecoder {
 public:
  // Largest picture (width × height) a clip may have: 4096 × 4096.
  static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;
  static constexpr int kSoundRate = 48000;
  static constexpr int kSoundChannels = 2;

  enum class Result { Picture, Sound, End, Failed };

  // Null, with the reason in `error`, when the clip cannot be opened or has no picture stream
  // that can be decoded.
  static std::unique_ptr<VideoDecoder> OpenFile(const std::string& path, std::string* error);
  static std::unique_ptr<VideoDecoder> OpenBytes(std::shared_ptr<const base::Bytes> bytes,
                                                 std::string* error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Seconds one picture stays on screen, from the stream's frame rate (1/30 when unknown).
  double FrameDuration() const { return frameDuration_; }
  bool HasSound() const { return audioStream_ >= 0; }

  // Decodes on to the next picture or sound block; End at the end of the clip, Failed (with
  // Error()) when reading cannot go on. Damaged packets in between are skipped.
  Result Next();
  // The picture Next gave: its time in seconds from the first picture of the clip, and its
  // pixels converted into `rgba` (Width × Height × 4 bytes, bottom row first).
  double PictureTime() const { return pictureTime_; }
  void ConvertPicture(std::uint8_t* rgba);
  // The sound block Next gave (interleaved stereo floats) and its time in seconds.
  const std::vector<float>& Sound() const { return sound_; }
  double SoundTime() const { return soundTime_; }

  // The time of the last picture Next gave; -1 before the first since opening or seeking.
  double LastPictureTime() const { return lastPictureTime_; }

  // Moves to the key picture at or before `seconds` (from the first picture); false when the
  // clip cannot seek. Rewind goes back to the start.
  bool SeekTo(double seconds);
  bool Rewind() { return SeekTo(0); }
  const std::string& Error() const { return error_; }

  struct Io;

 private:
  VideoDecoder();
  static std::unique_ptr<VideoDecoder> Open(std::unique_ptr<Io> io, std::string* error);
  bool OpenStreams(std::string* error);
  Result Drain(int stream);
  double StreamSeconds(std::int64_t ts, int stream) const;

  std::unique_ptr<Io> io_;
  struct Handles;
  std::unique_ptr<Handles> h_;
  int videoStream_ = -1;
  int audioStream_ = -1;
  int width_ = 0;
  int height_ = 0;
  double frameDuration_ = 1.0 / 30.0;
  double firstTime_ = 0;
  bool haveFirstTime_ = false;
  double pictureTime_ = 0;
  double lastPictureTime_ = -1;
  double soundTime_ = 0;
  std::vector<float> sound_;
  bool flushing_ = false;
  bool videoDone_ = false;
  bool audioDone_ = false;
  int badPackets_ = 0;
  std::string error_;
};

}  // namespace platform
