/*
 * Turns a clip into a series of pictures and sound blocks that the caller pulls one at a time.
 * Opening builds the chain from a byte source through the demuxer to one video decoder and at most
 * one sound decoder. Next then loops: it drains the decoders, feeds them a packet when they have
 * nothing to give, and flushes them at the end of the data. What it yields sits in members that a
 * following call may overwrite, so the caller takes it before asking again. Nothing in the class
 * locks, so a decoder is for one thread at a time.
 */
#include "platform/video/VideoDecoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "base/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// Container formats a video file can be; everything else (playlists, image sequences,
// concatenation lists and the like, which name other files) is never probed.
constexpr const char* kFormatWhitelist = "mov,mp4,matroska,webm,avi,mpegts";
constexpr int kIoBufferSize = 64 * 1024;
// Damaged packets in a row after which a clip counts as unreadable.
constexpr int kMaxBadPackets = 256;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The library's own messages go to the process log at debug level: a damaged clip is
// reported once by whoever opened it, not line by line on stderr.
void ForwardLibraryLog(void* avcl, int level, const char* format, va_list args) {
  if (level > AV_LOG_WARNING) return;
  char line[1024];
  int prefix = 1;
  av_log_format_line2(avcl, level, format, args, line, sizeof line, &prefix);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty()) base::LogDebug("FFmpeg: " + text);
}

// The most the library may ask for in one allocation. The largest picture allowed takes 64 MiB;
// a damaged header that names a size of a gigabyte is refused (the open fails) instead of
// being allocated.
constexpr std::size_t kMaxLibraryAllocation = std::size_t{256} << 20;

// Once per process: the library's messages go to the log, its allocations are capped.
void SetUpLibrary() {
  // Both settings are global to the library and clips may be opened on several threads; call_once
  // makes late comers wait until they are in force.
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_callback(ForwardLibraryLog);
    av_max_alloc(kMaxLibraryAllocation);
  });
}

// Nested opens (a second file or an address named inside a clip) are always refused.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

}  // namespace

// Where the bytes come from: a file descriptor we opened, or a buffer in memory, read at a
// position that the library moves.
struct VideoDecoder::Io {
  explicit Io(std::int64_t s) : size(s) {}
  virtual ~Io() = default;
  virtual int Read(std::uint8_t* out, int count) = 0;
  // Moves the read position and gives the new one. A target past the end is accepted; the next
  // Read there reports the end of the data.
  std::int64_t Seek(std::int64_t offset, int whence) {
    if (whence == AVSEEK_SIZE) return size;
    std::int64_t base = 0;
    // AVSEEK_FORCE is a flag that may come on top of the origin, so it is masked off before
    // comparing.
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = pos; break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    // The base is never negative, so the sum can overflow only upwards, which is tested before
    // adding. At position 10, an offset of -11 from SEEK_CUR gives -1 and is refused without
    // moving.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return AVERROR(EINVAL);
    pos = base + offset;
    return pos;
  }
  const std::int64_t size;
  std::int64_t pos = 0;
};

namespace {

struct FileIo final : VideoDecoder::Io {
  FileIo(int f, std::int64_t s) : Io(s), fd(f) {}
  ~FileIo() override { ::close(fd); }
  int Read(std::uint8_t* out, int count) override {
    if (pos >= size) return AVERROR_EOF;
    // pread takes the position as an argument, so Seek needs no system call and the descriptor's
    // own offset is not used.
    const ssize_t n = ::pread(fd, out, static_cast<std::size_t>(count), pos);
    if (n < 0) return AVERROR(errno);
    if (n == 0) return AVERROR_EOF;
    pos += n;
    return static_cast<int>(n);
  }
  int fd;
};

// Shares ownership of the bytes, so they outlive the caller's reference. The base class reads the
// size before the pointer is moved into the member.
struct MemoryIo final : VideoDecoder::Io {
  explicit MemoryIo(std::shared_ptr<const base::Bytes> b)
      : Io(static_cast<std::int64_t>(b->size())), bytes(std::move(b)) {}
  int Read(std::uint8_t* out, int count) override {
    if (pos >= size) return AVERROR_EOF;
    const auto n = static_cast<int>(std::min<std::int64_t>(count, size - pos));
    std::memcpy(out, bytes->data() + pos, static_cast<std::size_t>(n));
    pos += n;
    return n;
  }
  std::shared_ptr<const base::Bytes> bytes;
};

int ReadPacket(void* opaque, std::uint8_t* buf, int size) {
  return static_cast<VideoDecoder::Io*>(opaque)->Read(buf, size);
}
std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence) {
  return static_cast<VideoDecoder::Io*>(opaque)->Seek(offset, whence);
}

}  // namespace

// Each pointer starts null and the free functions used here accept null, so an opening that fails
// half way is undone by this destructor alone.
struct VideoDecoder::Handles {
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* soundIn = nullptr;
  AVFrame* soundOut = nullptr;

  ~Handles() {
    av_frame_free(&soundOut);
    av_frame_free(&soundIn);
    av_frame_free(&picture);
    av_packet_free(&packet);
    swr_free(&resampler);
    sws_freeContext(scaler);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    avformat_close_input(&format);
    // Closing the demuxer leaves a custom I/O context alone, so it is freed here, after its
    // reader. The buffer is taken from the context because the library may have replaced the one
    // it was given.
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

VideoDecoder::VideoDecoder() : h_(std::make_unique<Handles>()) {}
VideoDecoder::~VideoDecoder() {
  h_.reset();  // the library lets go of the I/O callbacks before the source closes
  io_.reset();
}

std::unique_ptr<VideoDecoder> VideoDecoder::OpenFile(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // errno is saved before close, which could overwrite it.
    const int code = fd < 0 ? errno : EISDIR;
    if (fd >= 0) ::close(fd);
    if (error) *error = "cannot open " + path + ": " + std::strerror(code);
    return nullptr;
  }
  return Open(std::make_unique<FileIo>(fd, static_cast<std::int64_t>(st.st_size)), error);
}

std::unique_ptr<VideoDecoder> VideoDecoder::OpenBytes(std::shared_ptr<const base::Bytes> bytes,
                                                      std::string* error) {
  if (!bytes || bytes->empty()) {
    if (error) *error = "no video data";
    return nullptr;
  }
  return Open(std::make_unique<MemoryIo>(std::move(bytes)), error);
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(std::unique_ptr<Io> io, std::string* error) {
  SetUpLibrary();
  std::unique_ptr<VideoDecoder> d(new VideoDecoder());
  // The decoder must own the source before the streams open, because the I/O callbacks keep a
  // plain pointer to it.
  d->io_ = std::move(io);
  if (!d->OpenStreams(error)) return nullptr;
  return d;
}

bool VideoDecoder::OpenStreams(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  Handles& h = *h_;
  // The library may free or replace this buffer, so it has to come from av_malloc. Once the I/O
  // context exists it goes with that; until then it is freed by hand.
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return fail("out of memory");
  h.io = avio_alloc_context(buffer, kIoBufferSize, 0, io_.get(), ReadPacket, nullptr, SeekPacket);
  if (!h.io) {
    av_free(buffer);
    return fail("out of memory");
  }
  h.format = avformat_alloc_context();
  if (!h.format) return fail("out of memory");
  h.format->pb = h.io;
  h.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  h.format->io_open = RefuseOpen;

  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
  int rc = avformat_open_input(&h.format, "", nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) {
    // avformat_open_input frees the context on failure; the I/O context stays ours.
    h.format = nullptr;
    return fail("not a video file: " + AvError(rc));
  }
  rc = avformat_find_stream_info(h.format, nullptr);
  if (rc < 0) return fail("unreadable video: " + AvError(rc));

  const AVCodec* videoCodec = nullptr;
  rc = av_find_best_stream(h.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
  if (rc < 0 || !videoCodec) {
    return fail(rc == AVERROR_DECODER_NOT_FOUND ? "no decoder for the video stream"
                                                : "no video stream");
  }
  videoStream_ = rc;
  AVStream* vs = h.format->streams[videoStream_];
  // Widened to 64 bits so that the product below cannot overflow. Both limits apply: 16384 x 1024
  // is exactly kMaxPixels and passes, 16384 x 1025 has too many pixels, and 20000 x 10 is too
  // wide.
  const std::int64_t w = vs->codecpar->width;
  const std::int64_t hgt = vs->codecpar->height;
  if (w <= 0 || hgt <= 0) return fail("video stream without a picture size");
  if (w * hgt > kMaxPixels || w > 16384 || hgt > 16384) {
    return fail("video picture too large: " + std::to_string(w) + " x " + std::to_string(hgt));
  }
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(hgt);

  h.video = avcodec_alloc_context3(videoCodec);
  if (!h.video) return fail("out of memory");
  // The thread count takes effect only if set before the codec opens.
  if ((rc = avcodec_parameters_to_context(h.video, vs->codecpar)) < 0 ||
      (h.video->thread_count = 1, rc = avcodec_open2(h.video, videoCodec, nullptr)) < 0) {
    return fail("cannot open the video decoder: " + AvError(rc));
  }
  const AVRational rate = av_guess_frame_rate(h.format, vs, nullptr);
  if (rate.num > 0 && rate.den > 0) {
    // The duration is the inverse of the rate, within limits: 25 pictures a second give 0.04 s,
    // 1000 give 1/240 s, and one every ten seconds gives 1 s.
    frameDuration_ = std::clamp(av_q2d(av_inv_q(rate)), 1.0 / 240.0, 1.0);
  }

  const AVCodec* audioCodec = nullptr;
  rc = av_find_best_stream(h.format, AVMEDIA_TYPE_AUDIO, -1, videoStream_, &audioCodec, 0);
  if (rc >= 0 && audioCodec) {
    AVStream* as = h.format->streams[rc];
    h.audio = avcodec_alloc_context3(audioCodec);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // audioStream_ is set only when every step has worked, so 0 or more means that both the sound
    // decoder and the resampler are usable.
    if (h.audio && avcodec_parameters_to_context(h.audio, as->codecpar) >= 0 &&
        (h.audio->thread_count = 1, avcodec_open2(h.audio, audioCodec, nullptr)) >= 0 &&
        h.audio->sample_rate > 0 && h.audio->ch_layout.nb_channels > 0 &&
        swr_alloc_set_opts2(&h.resampler, &stereo, AV_SAMPLE_FMT_FLT, kSoundRate,
                            &h.audio->ch_layout, h.audio->sample_fmt, h.audio->sample_rate, 0,
                            nullptr) >= 0 &&
        swr_init(h.resampler) >= 0) {
      audioStream_ = rc;
    } else {
      // A clip whose sound cannot be decoded still plays its pictures.
      avcodec_free_context(&h.audio);
      swr_free(&h.resampler);
    }
  }
  for (unsigned i = 0; i < h.format->nb_streams; ++i) {
    const int index = static_cast<int>(i);
    if (index != videoStream_ && index != audioStream_) {
      h.format->streams[i]->discard = AVDISCARD_ALL;
    }
  }
  h.packet = av_packet_alloc();
  h.picture = av_frame_alloc();
  h.soundIn = av_frame_alloc();
  h.soundOut = av_frame_alloc();
  if (!h.packet || !h.picture || !h.soundIn || !h.soundOut) return fail("out of memory");
  // Without sound that side counts as finished, or Next would never reach the end.
  audioDone_ = audioStream_ < 0;
  return true;
}

// Timestamps count in the stream's own time base: with 1/90000, a value of 3600 is 0.04 s.
double VideoDecoder::StreamSeconds(std::int64_t ts, int stream) const {
  return static_cast<double>(ts) * av_q2d(h_->format->streams[stream]->time_base);
}

// Takes at most one frame from a stream's decoder and publishes it in the members. End means only
// that this decoder has nothing to give now; the end of the clip shows in the done flags.
VideoDecoder::Result VideoDecoder::Drain(int stream) {
  Handles& h = *h_;
  const bool video = stream == videoStream_;
  AVCodecContext* codec = video ? h.video : h.audio;
  AVFrame* frame = video ? h.picture : h.soundIn;
  bool& done = video ? videoDone_ : audioDone_;
  if (done) return Result::End;
  av_frame_unref(frame);
  const int rc = avcodec_receive_frame(codec, frame);
  if (rc == AVERROR(EAGAIN)) return Result::End;
  // Outside the flush, an error other than the end leaves the stream open, so that later packets
  // still get their chance.
  if (rc < 0) {
    // The end of the flushed decoder, or one that cannot go on.
    if (rc == AVERROR_EOF || flushing_) done = true;
    return Result::End;
  }
  const std::int64_t ts = frame->best_effort_timestamp;
  if (video) {
    double t = ts == AV_NOPTS_VALUE ? lastPictureTime_ + frameDuration_ : StreamSeconds(ts, stream);
    // The first picture's time becomes zero for the whole clip, and survives seeks. If it is
    // stamped 1.4 s, a picture stamped 1.44 s is given as 0.04 s.
    if (!haveFirstTime_ && std::isfinite(t)) {
      firstTime_ = t;
      haveFirstTime_ = true;
    }
    t -= firstTime_;
    // Pictures are shown in the order they come, whatever a damaged clip says of their times.
    if (!std::isfinite(t) || t < lastPictureTime_) t = std::max(lastPictureTime_, 0.0);
    pictureTime_ = lastPictureTime_ = std::max(t, 0.0);
    badPackets_ = 0;
    return Result::Picture;
  }
  AVFrame* out = h.soundOut;
  av_frame_unref(out);
  // The frame has no data buffer, so swr_convert_frame allocates one to suit these three fields.
  out->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
  out->format = AV_SAMPLE_FMT_FLT;
  out->sample_rate = kSoundRate;
  int converted = swr_convert_frame(h.resampler, out, frame);
  // The clip changed its sound format midway. The resampler is set up anew from this frame, and
  // the output fields are filled again because av_frame_unref resets them.
  if (converted == AVERROR_INPUT_CHANGED) {
    if (swr_config_frame(h.resampler, out, frame) < 0 || swr_init(h.resampler) < 0) {
      return Result::End;  // this block is dropped; the pictures go on
    }
    av_frame_unref(out);
    out->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    out->format = AV_SAMPLE_FMT_FLT;
    out->sample_rate = kSoundRate;
    converted = swr_convert_frame(h.resampler, out, frame);
  }
  if (converted < 0 || out->nb_samples <= 0) return Result::End;
  const auto* samples = reinterpret_cast<const float*>(out->data[0]);
  // nb_samples counts per channel, so 1024 samples become 2048 floats.
  sound_.assign(samples, samples + static_cast<std::size_t>(out->nb_samples) * kSoundChannels);
  const double t = ts == AV_NOPTS_VALUE ? soundTime_ : StreamSeconds(ts, stream) - firstTime_;
  soundTime_ = std::isfinite(t) ? std::max(t, 0.0) : soundTime_;
  return Result::Sound;
}

// One packet may yield several frames, so the decoders are drained before another packet is read.
// Pictures are asked for first.
VideoDecoder::Result VideoDecoder::Next() {
  Handles& h = *h_;
  for (;;) {
    if (Drain(videoStream_) == Result::Picture) return Result::Picture;
    if (audioStream_ >= 0 && Drain(audioStream_) == Result::Sound) return Result::Sound;
    if (flushing_) {
      if (videoDone_ && audioDone_) return Result::End;
      continue;
    }
    const int rc = av_read_frame(h.format, h.packet);
    if (rc < 0) {
      // The end of the clip, or bytes that cannot be read on: what was decoded is shown.
      flushing_ = true;
      // A null packet tells a decoder to give out the frames it still holds.
      avcodec_send_packet(h.video, nullptr);
      if (h.audio && audioStream_ >= 0) avcodec_send_packet(h.audio, nullptr);
      continue;
    }
    AVCodecContext* codec = h.packet->stream_index == videoStream_   ? h.video
                            : h.packet->stream_index == audioStream_ ? h.audio
                                                                     : nullptr;
    if (codec) {
      const int sent = avcodec_send_packet(codec, h.packet);
      // Only refused video packets count, and a decoded picture resets the count; the 257th
      // without a picture in between ends the reading. A damaged sound packet is passed over.
      if (sent < 0 && sent != AVERROR(EAGAIN) && codec == h.video && ++badPackets_ > kMaxBadPackets) {
        av_packet_unref(h.packet);
        error_ = "damaged video: " + AvError(sent);
        return Result::Failed;
      }
    }
    av_packet_unref(h.packet);
  }
}

// Must run before the next call of Next, which releases the decoded frame. Without a usable frame
// or scaler the output is zeroed, so a reused buffer does not show old pixels.
void VideoDecoder::ConvertPicture(std::uint8_t* rgba) {
  const AVFrame* f = h_->picture;
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  if (f->width <= 0 || f->height <= 0 || f->format < 0) {
    std::memset(rgba, 0, stride * static_cast<std::size_t>(height_));
    return;
  }
  // The context is reused while the frame's size and format stay the same. The target is the size
  // found at opening, so a clip that changes size midway is scaled to it.
  h_->scaler = sws_getCachedContext(h_->scaler, f->width, f->height,
                                    static_cast<AVPixelFormat>(f->format), width_, height_,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!h_->scaler) {
    std::memset(rgba, 0, stride * static_cast<std::size_t>(height_));
    return;
  }
  // Written upwards from the last row, so that row 0 of the texture is the bottom of the picture.
  std::uint8_t* dst[4] = {rgba + stride * static_cast<std::size_t>(height_ - 1), nullptr, nullptr,
                          nullptr};
  // The negative stride walks upwards: for a 2 x 2 picture the stride is 8, the top row goes to
  // byte 8 and the bottom row to byte 0.
  const int dstStride[4] = {-static_cast<int>(stride), 0, 0, 0};
  sws_scale(h_->scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
}

bool VideoDecoder::SeekTo(double seconds) {
  Handles& h = *h_;
  // Seek positions are in AV_TIME_BASE units on the clip's own time line.
  const std::int64_t start = h.format->start_time != AV_NOPTS_VALUE ? h.format->start_time : 0;
  // The caller's zero is the first picture, so its time is added back: with a first picture at 1.4
  // s, 2.0 becomes 3,400,000. The limits keep the product with AV_TIME_BASE within 64 bits.
  const double at = std::isfinite(seconds) ? std::clamp(seconds + firstTime_, -1e9, 1e9) : firstTime_;
  const auto target = std::max(start, static_cast<std::int64_t>(at * AV_TIME_BASE));
  // When the target is refused, the start is tried before giving up.
  if (av_seek_frame(h.format, -1, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(h.format, -1, start, AVSEEK_FLAG_BACKWARD) < 0) {
    error_ = "the video cannot seek";
    return false;
  }
  // Frames from before the jump would otherwise come out after it. Flushing also ends the drained
  // state, so a clip that has ended can be read again.
  avcodec_flush_buffers(h.video);
  if (h.audio) avcodec_flush_buffers(h.audio);
  flushing_ = false;
  videoDone_ = false;
  audioDone_ = audioStream_ < 0;
  // Otherwise the rule that times do not go back would lift the pictures after a backward seek to
  // the old time.
  lastPictureTime_ = -1;
  badPackets_ = 0;
  return true;
}

}  // namespace platform
