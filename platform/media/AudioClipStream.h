#pragma once
// Seekable byte streams that audio clips decode from: a file held open (streamed clips read
// it while they play) or bytes in memory.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Bytes.h"

namespace platform {

class AudioClipStream {
 public:
  virtual ~AudioClipStream() = default;
  // Bytes read (0 at the end or once closed), never more than `count`.
  virtual std::int64_t Read(void* out, std::int64_t count) = 0;
  // whence as for lseek (SEEK_SET, SEEK_CUR, SEEK_END); the new position or -1.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
  virtual std::int64_t Tell() const = 0;
  virtual std::int64_t Length() const = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

// A read-only file descriptor (close-on-exec).
class FileAudioClipStream final : public AudioClipStream {
 public:
  // Null when the file cannot be opened.
  static std::shared_ptr<FileAudioClipStream> Open(const std::string& path);
  ~FileAudioClipStream() override;

  std::int64_t Read(void* out, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int whence) override;
  std::int64_t Tell() const override;
  std::int64_t Length() const override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }

  explicit FileAudioClipStream(int fd) : fd_(fd) {}

 private:
  int fd_ = -1;
};

class MemoryAudioClipStream final : public AudioClipStream {
 public:
  explicit MemoryAudioClipStream(base::Bytes bytes) : bytes_(std::move(bytes)) {}

  std::int64_t Read(void* out, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, int whence) override;
  std::int64_t Tell() const override { return pos_; }
  std::int64_t Length() const override { return static_cast<std::int64_t>(bytes_.size()); }
  void Close() override;
  bool IsOpen() const override { return open_; }

 private:
  base::Bytes bytes_;
  std::int64_t pos_ = 0;
  bool open_ = true;
};

}  // namespace platform
