/*
 * Supplies decoders with seekable, read-only bytes from a POSIX descriptor or from a buffer in
 * memory. Each stream has one read position, moved by both Read and Seek: the descriptor's own
 * offset for a file, pos_ for memory. After Close, Read gives 0 and Seek gives -1 in both kinds.
 */
#include "platform/media/AudioClipStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

std::shared_ptr<FileAudioClipStream> FileAudioClipStream::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Directories, pipes and devices are refused, since decoding relies on a known length and on
  // seeking.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_shared<FileAudioClipStream>(fd);
}

FileAudioClipStream::~FileAudioClipStream() { Close(); }

std::int64_t FileAudioClipStream::Read(void* out, std::int64_t count) {
  if (fd_ < 0 || count <= 0) return 0;
  std::int64_t done = 0;
  auto* p = static_cast<char*>(out);
  while (done < count) {
    const ssize_t n = ::read(fd_, p + done, static_cast<std::size_t>(count - done));
    // A signal may interrupt the call before any byte arrives, so it is retried. Other errors end
    // the loop, and the bytes read so far are still returned.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t FileAudioClipStream::Seek(std::int64_t offset, int whence) {
  if (fd_ < 0) return -1;
  return ::lseek(fd_, static_cast<off_t>(offset), whence);
}

std::int64_t FileAudioClipStream::Tell() const {
  if (fd_ < 0) return -1;
  return ::lseek(fd_, 0, SEEK_CUR);
}

std::int64_t FileAudioClipStream::Length() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

void FileAudioClipStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second Close do nothing, so a descriptor number the system has since reused is not
  // closed by mistake.
  fd_ = -1;
}

std::int64_t MemoryAudioClipStream::Read(void* out, std::int64_t count) {
  if (!open_ || count <= 0) return 0;
  const std::int64_t left = Length() - pos_;
  // Seek may leave the position past the end. With 10 bytes and position 12, left is -2, which
  // becomes 0, so nothing is copied.
  const std::int64_t n = std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(left, 0));
  if (n > 0) std::memcpy(out, bytes_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

std::int64_t MemoryAudioClipStream::Seek(std::int64_t offset, int whence) {
  if (!open_) return -1;
  std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pos_ : Length();
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  const std::int64_t to = base + offset;
  if (to < 0) return -1;
  pos_ = to;
  return pos_;
}

void MemoryAudioClipStream::Close() {
  open_ = false;
  base::Bytes().swap(bytes_);
  pos_ = 0;
}

}  // namespace platform
