// video.decode_720p: 300 pictures of a 720p clip without sound, decoded and presented through
// the native video player (engine back end), its frame clock advanced by one picture per
// frame, against a bare FFmpeg loop that decodes the same file and converts each picture to
// RGBA. The clip (ffmpeg's testsrc2 pattern, H.264) is made once per run with the ffmpeg
// command line in a temporary folder.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/BenchMain.h"
#include "platform/core/App.h"
#include "platform/media/NativeVideoPlayer.h"
#include "platform/video/NativeVideoPlayerFront.h"
#include "platform/video/NativeVideoPlayer_Engine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// Plays one generated clip along two paths and times each from opening the file to freeing its
// objects. Clip encodes the file on its first call and keeps the path, and both benchmarks call it
// before their timed loop, so encoding is not measured. ThroughPlayer ticks the app until the
// player has presented the pictures, while BareDecode drives FFmpeg directly and overwrites one
// RGBA buffer. Both count pictures and report an error when too few come out.
extern char** environ;

namespace {

// Must agree with the generated clip: 10 seconds at 30 pictures per second make 300, and kFrame is
// one picture's duration.
constexpr int kPictures = 300;
constexpr float kFrame = 1.0f / 30.0f;

// The clip's path, or empty when ffmpeg could not make it.
const std::string& Clip() {
  // The result is kept for the whole run, including an empty one: after a failed encode both
  // benchmarks skip without trying again.
  static const std::string path = []() -> std::string {
    const auto dir = std::filesystem::temp_directory_path() / ("corvanta-bench-video-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "clip-720p.mp4").string();
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=10",
                                     "-an", "-c:v", "libx264", "-preset", "veryfast", "-crf", "23",
                                     "-pix_fmt", "yuv420p", out};
    // The pointers refer to the strings in args, so args must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // The checks run in order: the process started, it was waited for, it exited normally, and its
    // exit code was zero. Only then is the file taken as complete.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return {};
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::path(Clip()).parent_path(), ec);
    });
    return out;
  }();
  return path;
}

void ThroughPlayer(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  platform::App::Reset();
  platform::NativeVideoPlayer::Reset();
  platform::NativeVideoPlayerFront::Reset();
  // The front is installed after the resets and before Create, because the loop below casts the
  // created player to NativeVideoPlayerFront.
  platform::NativeVideoPlayerFront::Install();
  platform::App& app = platform::App::Current();
  auto player = platform::NativeVideoPlayer::Create();
  for (auto _ : state) {
    bool loaded = false;
    if (!player->Load(Clip(), false, [&] { loaded = true; })) return state.SkipWithError("load");
    player->Play();
    auto* engine = dynamic_cast<platform::NativeVideoPlayer_Engine*>(
        static_cast<platform::NativeVideoPlayerFront&>(*player).backEnd());
    // One tick should bring one picture; ten spare ticks allow for a late start, and the bound
    // ends the loop if the player stalls.
    for (int frame = 0; frame < kPictures + 10 && engine->videoPlayer()->presentedFrames() < kPictures;
         ++frame) {
      app.Tick(kFrame);
    }
    if (!loaded || engine->videoPlayer()->presentedFrames() != kPictures) {
      return state.SkipWithError("the player did not present every picture");
    }
    benchmark::DoNotOptimize(player->Texture()->Pixels().data());
    // Release and the tick that follows are inside the timed loop, so teardown counts, as the
    // freeing calls do in BareDecode.
    player->Release();
    app.Tick(0);  // frees the released objects, joining the decoding thread
  }
  // The handle goes before the resets, so that this function no longer holds a player when the
  // shared state is cleared.
  player.reset();
  platform::App::Reset();
  platform::NativeVideoPlayerFront::Reset();
  platform::NativeVideoPlayer::Reset();
}

void BareDecode(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  // The file is opened and the decoder set up anew in each iteration, matching the Load on the
  // player's side.
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, Clip().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      return state.SkipWithError("open");
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    // Keeps the reference to one decoding thread. It has to be set before avcodec_open2, which
    // sets up the threading.
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    // Four bytes per pixel: 1280 * 720 * 4 = 3,686,400. The one buffer is reused for each picture.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(ctx->width) * ctx->height * 4);
    int pictures = 0;
    // One packet may yield no picture or several, so this receives until the decoder wants more
    // input or has ended.
    auto drain = [&] {
      while (avcodec_receive_frame(ctx, frame) == 0) {
        // Creates the converter on the first picture, when sws is null, and returns the same one
        // while size and format stay equal.
        sws = sws_getCachedContext(sws, frame->width, frame->height,
                                   static_cast<AVPixelFormat>(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
        // RGBA is packed into a single plane, so only the first pointer and stride are used; a row
        // of 1280 pixels takes 5120 bytes.
        std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {frame->width * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
        ++pictures;
      }
    };
    while (pictures < kPictures && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) avcodec_send_packet(ctx, packet);
      // Each packet read must be unreferenced, whether it was sent or belonged to another stream,
      // or its data would leak.
      av_packet_unref(packet);
      drain();
    }
    // A null packet signals the end of input. The decoder may hold pictures back for reordering,
    // and without this flush the last ones would be missing from the count.
    avcodec_send_packet(ctx, nullptr);
    drain();
    // There is no return here, so the cleanup below still runs for a short clip.
    if (pictures < kPictures) state.SkipWithError("short clip");
    benchmark::DoNotOptimize(rgba.data());
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
  }
}

// Wall time is used because the player decodes on its own thread, which the main thread's CPU time
// would not show. Iterations are fixed at three for both sides.
BENCHMARK(ThroughPlayer)->Name("video.decode_720p")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BareDecode)->Name("video.decode_720p@ffmpeg_decode_rgba")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
