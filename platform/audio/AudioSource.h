#pragma once
// A sound source on a game object: one clip played from a position, optionally looping, at a
// volume, through a mixer group; and any number of overlapping one-shots.
//
// The source holds its clips weakly: the loader or whoever made a clip owns it. A clip that is
// released or destroyed while it plays stops its users at the next mix (silence, the position
// back to 0), and clip() then gives null.
//
// The audio engine mixes the source while it is enabled and its object active; a disabled
// source is silent and keeps its position, and goes on where it was when enabled again.
// Changes (volume, group gains, Play, Stop, positions) are heard from the next frame's mix on.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"

namespace platform {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // The clip, or null (none, or released or destroyed since it was set).
  std::shared_ptr<AudioClip> clip() const;
  // Stops the source's own sound (one-shots go on) and puts timeSamples back to 0, also when
  // the clip is the same or null.
  void SetClip(const std::shared_ptr<AudioClip>& clip);

  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // 0..1; values outside are clamped, NaN gives 0.
  float volume() const { return volume_; }
  void SetVolume(float volume);

  // The mixer group the source plays through; null plays straight to the output at unity gain.
  const std::shared_ptr<AudioMixerGroup>& outputGroup() const { return output_; }
  void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) { output_ = std::move(group); }

  // Plays the clip from timeSamples (nothing without a clip; nothing changes while playing).
  void Play();
  // Stops the clip and every one-shot; timeSamples goes back to 0.
  void Stop();
  bool isPlaying() const;

  // Position in the clip's sample frames; set: clamped to 0..the clip's length (0 without a
  // clip). A streamed clip seeks there at the next mix.
  std::int64_t timeSamples() const;
  void SetTimeSamples(std::int64_t frame);

  // Plays `clip` once from its start over whatever plays, at volume() × volumeScale (clamped
  // like the volume). A null or destroyed clip plays nothing (warning).
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  // Adds the frames of everything playing to `mix` (48 kHz stereo, interleaved). Called by the
  // audio engine once per frame.
  void MixInto(float* mix, std::int64_t frames);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    std::weak_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
    AudioVoice voice;
  };

  std::weak_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool playing_ = false;
  std::shared_ptr<AudioMixerGroup> output_;
  AudioVoice voice_;
  std::vector<OneShot> oneShots_;
};

}  // namespace platform
