#pragma once
// A mixer: a tree of named groups under "Master", each with a volume in decibels, and named
// parameters that expose a group's volume to code (SetFloat / GetFloat).
//
// A source routed to a group is heard at the product of the linear gains of that group and of
// every group above it. Gains are 10^(dB/20); -80 dB and below is silence (gain 0, never a
// denormal gain), NaN is silence and everything above 0 dB (+infinity too) is taken as 0 dB,
// so that a gain is always finite and at most 1.
//
// Mixers and groups are shared data (a scene's sources refer to the groups they play through);
// a group keeps the groups above it alive. Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  // Null for the master group.
  const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

  float volume() const { return volumeDb_; }
  void SetVolume(float dB);
  // This group's linear gain times those of every group above it.
  float Gain() const;

  AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
      : name_(std::move(name)), parent_(std::move(parent)) {}

 private:
  std::string name_;
  std::shared_ptr<AudioMixerGroup> parent_;
  float volumeDb_ = 0.0f;
  float gain_ = 1.0f;
};

class AudioMixer {
 public:
  static constexpr float kSilenceDb = -80.0f;

  // A mixer with its "Master" group.
  static std::shared_ptr<AudioMixer> Create(std::string name);

  const std::string& name() const { return name_; }
  const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }

  // A new group under `parent` (the master group when null). Group names are unique within a
  // mixer: a name already in use, or a parent of another mixer, is refused (null, log).
  std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                            std::shared_ptr<AudioMixerGroup> parent = nullptr);
  std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;

  // Exposes the volume of one of this mixer's groups as `parameter`. Refused (false, log) for a
  // group of another mixer or a name already exposed.
  bool ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group);
  // The exposed parameter's value in dB, as stored: NaN is stored as -80 dB (silence), values
  // above 0 dB as 0 dB; anything else as given (the smallest float volume's -897 dB too).
  // False for an unknown name.
  bool SetFloat(const std::string& parameter, float dB);
  bool GetFloat(const std::string& parameter, float& dB) const;

  // 10^(dB/20) with the limits above.
  static float DecibelsToGain(float dB);

 private:
  struct Parameter {
    std::string name;
    std::shared_ptr<AudioMixerGroup> group;
  };
  explicit AudioMixer(std::string name);
  bool Owns(const std::shared_ptr<AudioMixerGroup>& group) const;
  const Parameter* FindParameter(const std::string& name) const;

  std::string name_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;  // master first
  std::vector<Parameter> parameters_;
};

}  // namespace platform
