/*
 * Turns encoded audio, ready PCM or a live frame source into clips that deliver interleaved float
 * frames. Create opens libsndfile over an AudioClipStream through the callbacks below, then either
 * keeps the decoder for later reads or drains it into data_. ReadFrames and SeekFrame choose
 * between frame source, decoder and data_, and keep position_ as a cursor counted in frames, which
 * readers of the same clip share. Destroy releases what the clip holds, after which reads give 0
 * and seeks fail.
 */
#include "platform/media/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

// A libsndfile handle reading an AudioClipStream through virtual I/O.
struct AudioClip::Decoder {
  // Shared ownership keeps the raw pointer given to sf_open_virtual valid. The destructor body
  // closes file before this member is released, so callbacks made during the close still find the
  // stream.
  std::shared_ptr<AudioClipStream> stream;
  SNDFILE* file = nullptr;
  SF_INFO info{};

  ~Decoder() {
    if (file) sf_close(file);
  }
};

namespace {

sf_count_t VioLength(void* user) {
  return static_cast<AudioClipStream*>(user)->Length();
}
sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
  return static_cast<AudioClipStream*>(user)->Seek(offset, whence);
}
sf_count_t VioRead(void* out, sf_count_t count, void* user) {
  return static_cast<AudioClipStream*>(user)->Read(out, count);
}
// Handles are opened with SFM_READ only, so this just fills the slot in the callback table.
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* user) { return static_cast<AudioClipStream*>(user)->Tell(); }

SF_VIRTUAL_IO& VirtualIo() {
  static SF_VIRTUAL_IO io{VioLength, VioSeek, VioRead, VioWrite, VioTell};
  return io;
}

int SndfileFormat(AudioType type) {
  switch (type) {
    case AudioType::Mpeg: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    default: return 0;  // the container headers say it all; libsndfile reads them
  }
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

const char* AudioTypeName(AudioType type) {
  switch (type) {
    case AudioType::OggVorbis: return "Ogg Vorbis";
    case AudioType::Wav: return "WAV";
    case AudioType::Aiff: return "AIFF";
    case AudioType::Mpeg: return "MP3";
    case AudioType::Unknown: break;
  }
  return "unknown";
}

std::shared_ptr<AudioClip> AudioClip::Create(std::shared_ptr<AudioClipStream> stream,
                                             AudioType type, std::string clipName, bool streamed,
                                             std::string* error) {
  if (!stream || !stream->IsOpen()) {
    SetError(error, "no stream to decode");
    return nullptr;
  }
  auto decoder = std::make_unique<Decoder>();
  decoder->stream = stream;
  decoder->info.format = SndfileFormat(type);
  decoder->file = sf_open_virtual(&VirtualIo(), SFM_READ, &decoder->info, stream.get());
  if (!decoder->file && decoder->info.format != 0) {
    // An MP3 without the tag libsndfile looks for: let it guess from the frames instead.
    stream->Seek(0, SEEK_SET);
    // A cleared info has format 0, which leaves the detection to libsndfile. The rewind comes
    // first because the failed attempt may have moved the stream.
    decoder->info = SF_INFO{};
    decoder->file = sf_open_virtual(&VirtualIo(), SFM_READ, &decoder->info, stream.get());
  }
  if (!decoder->file) {
    SetError(error, sf_strerror(nullptr));
    return nullptr;
  }
  const SF_INFO& info = decoder->info;
  // The code below divides by the channel count and sizes buffers with it, so zero must not get
  // past here.
  if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 || info.frames < 0) {
    SetError(error, "unsupported channel count or sample rate");
    return nullptr;
  }

  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name = std::move(clipName);
  clip->channels_ = info.channels;
  clip->frequency_ = info.samplerate;
  clip->type_ = type;
  clip->streamed_ = streamed;
  if (streamed) {
    clip->samples_ = info.frames;
    clip->decoder_ = std::move(decoder);
    return clip;
  }

  // Read in blocks rather than trusting the header's frame count for one allocation.
  const std::int64_t channels = info.channels;
  // For stereo the reservation stops at 2,097,152 frames, or 4,194,304 floats (16 MiB); longer
  // audio grows the vector as blocks arrive.
  std::vector<float>& data = clip->data_;
  // The frame count is SF_COUNT_MAX when the length cannot be told (a stream cut short):
  // bound it before multiplying.
  data.reserve(static_cast<std::size_t>(
      std::min<std::int64_t>(info.frames, (std::int64_t{1} << 22) / channels) * channels));
  constexpr sf_count_t kBlock = 4096;
  std::vector<float> block(static_cast<std::size_t>(kBlock * channels));
  for (;;) {
    // The result counts frames, not floats, and the last block is usually short: 10,000 frames
    // arrive as 4096, 4096 and 1808, then 0 ends the loop.
    const sf_count_t got = sf_readf_float(decoder->file, block.data(), kBlock);
    if (got <= 0) break;
    // Checked before the insert, so data never grows past the limit; for stereo that is 67,108,864
    // frames, about 23 minutes at 48 kHz.
    if (static_cast<std::int64_t>(data.size()) + got * channels > kMaxDecodedSamples) {
      SetError(error, "decoded audio exceeds the size limit");
      return nullptr;
    }
    data.insert(data.end(), block.begin(), block.begin() + got * channels);
  }
  // The loop ends the same way at the end of the audio and on a decoding error; only this check
  // tells them apart, and an error discards what was decoded.
  if (sf_error(decoder->file) != SF_ERR_NO_ERROR) {
    SetError(error, sf_strerror(decoder->file));
    return nullptr;
  }
  // Counts what was really decoded, so Samples() agrees with Data() even when the header's count
  // was wrong. A streamed clip reports the header's count instead.
  clip->samples_ = static_cast<std::int64_t>(data.size()) / channels;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string clipName, int channels,
                                                  int frequency, std::vector<float> samples) {
  if (channels < 1 || frequency < 1) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name = std::move(clipName);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // An incomplete last frame is dropped: 7 floats in 2 channels give 3 frames, and the resize
  // leaves 6 floats.
  clip->samples_ = static_cast<std::int64_t>(samples.size()) / channels;
  samples.resize(static_cast<std::size_t>(clip->samples_ * channels));
  clip->data_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFrameSource(std::string clipName, int channels,
                                                      int frequency, std::int64_t samples,
                                                      std::shared_ptr<AudioFrameSource> source) {
  if (channels < 1 || frequency < 1 || !source) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name = std::move(clipName);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->samples_ = std::max<std::int64_t>(samples, 0);
  clip->streamed_ = true;
  clip->frameSource_ = std::move(source);
  return clip;
}

AudioClip::~AudioClip() = default;

float AudioClip::Length() const {
  if (frequency_ <= 0) return 0.0f;
  return static_cast<float>(samples_) / static_cast<float>(frequency_);
}

// `out` needs room for frames * Channels() floats. The position advances by the frames delivered,
// not by the number requested.
std::int64_t AudioClip::ReadFrames(float* out, std::int64_t frames) {
  if (destroyed_ || frames <= 0) return 0;
  // Tested before streamed_, because a clip over a frame source is marked streamed as well but has
  // no decoder.
  if (frameSource_) {
    // The clamp keeps a negative or oversized count from the source from moving the position
    // backwards or past the request.
    const std::int64_t got = std::clamp<std::int64_t>(frameSource_->ReadFrames(out, frames), 0, frames);
    position_ += got;
    return got;
  }
  if (streamed_) {
    if (!decoder_) return 0;
    const sf_count_t got = sf_readf_float(decoder_->file, out, frames);
    if (got <= 0) return 0;
    position_ += got;
    return got;
  }
  const std::int64_t n = std::min(frames, samples_ - position_);
  if (n <= 0) return 0;
  // The position is in frames and data_ in floats: frame 100 of a stereo clip starts at float 200.
  std::memcpy(out, data_.data() + position_ * channels_,
              static_cast<std::size_t>(n * channels_) * sizeof(float));
  position_ += n;
  return n;
}

bool AudioClip::SeekFrame(std::int64_t frame) {
  if (destroyed_ || frame < 0) return false;
  if (frameSource_) {
    if (!frameSource_->SeekFrame(frame)) return false;
    position_ = frame;
    return true;
  }
  if (streamed_) {
    if (!decoder_ || sf_seek(decoder_->file, frame, SEEK_SET) < 0) return false;
    position_ = frame;
    return true;
  }
  // Seeking to exactly samples_ is allowed and marks the end, where the next read gives 0.
  if (frame > samples_) return false;
  position_ = frame;
  return true;
}

void AudioClip::Destroy() {
  decoder_.reset();
  frameSource_.reset();
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<float>().swap(data_);
  samples_ = 0;
  position_ = 0;
  destroyed_ = true;
}

}  // namespace platform
