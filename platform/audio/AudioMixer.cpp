/*
 * Stores group volumes and the parameter names that reach them. A volume is kept both in decibels,
 * for reading back, and as a linear gain, so Gain only has to multiply up the parent chain. A
 * group's parent is fixed at construction, so the chain cannot form a loop, and for groups made by
 * AddGroup it ends at the master.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace platform {

namespace {

// What a group stores for a requested level: NaN is silence, nothing is louder than 0 dB.
float StoredDecibels(float dB) {
  // Tested first because std::min(NaN, 0) would return the NaN.
  if (std::isnan(dB)) return AudioMixer::kSilenceDb;
  return std::min(dB, 0.0f);
}

}  // namespace

float AudioMixer::DecibelsToGain(float dB) {
  dB = StoredDecibels(dB);
  // The limit itself is silent, and so is minus infinity.
  if (dB <= kSilenceDb) return 0.0f;
  // For example, -20 dB gives 0.1 and 0 dB gives 1.
  return std::pow(10.0f, dB / 20.0f);
}

// The level is stored without the lower limit: -100 dB reads back as -100 while its gain is 0.
void AudioMixerGroup::SetVolume(float dB) {
  volumeDb_ = StoredDecibels(dB);
  gain_ = AudioMixer::DecibelsToGain(volumeDb_);
}

float AudioMixerGroup::Gain() const {
  float gain = gain_;
  // Stops early at zero, which no further factor can change. A group at -20 dB under a parent at
  // -20 dB gives 0.1 × 0.1 = 0.01.
  for (const AudioMixerGroup* g = parent_.get(); g && gain != 0.0f; g = g->parent_.get()) {
    gain *= g->gain_;
  }
  return gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  // Added directly because AddGroup needs an existing parent; master() relies on this group being
  // first.
  groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

// Compares pointers, not names, and is false for null, so ExposeVolume refuses a null group as
// well.
bool AudioMixer::Owns(const std::shared_ptr<AudioMixerGroup>& group) const {
  return group && std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
  if (!parent) parent = master();
  if (!Owns(parent)) {
    base::LogError("AudioMixer " + name_ + ": the parent of group " + name +
                   " belongs to another mixer");
    return nullptr;
  }
  if (FindGroup(name)) {
    base::LogError("AudioMixer " + name_ + ": group " + name + " exists already");
    return nullptr;
  }
  groups_.push_back(std::make_shared<AudioMixerGroup>(std::move(name), std::move(parent)));
  return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
  for (const auto& g : groups_) {
    if (g->name() == name) return g;
  }
  return nullptr;
}

bool AudioMixer::ExposeVolume(std::string parameter,
                              const std::shared_ptr<AudioMixerGroup>& group) {
  if (!Owns(group)) {
    base::LogError("AudioMixer " + name_ + ": parameter " + parameter +
                   " names a group of another mixer");
    return false;
  }
  if (FindParameter(parameter)) {
    base::LogError("AudioMixer " + name_ + ": parameter " + parameter + " is exposed already");
    return false;
  }
  parameters_.push_back({std::move(parameter), group});
  return true;
}

// The pointer goes into parameters_ and can dangle once ExposeVolume adds an entry, so callers use
// it at once and do not keep it.
const AudioMixer::Parameter* AudioMixer::FindParameter(const std::string& name) const {
  for (const auto& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(const std::string& parameter, float dB) {
  const Parameter* p = FindParameter(parameter);
  if (!p) return false;
  p->group->SetVolume(dB);
  return true;
}

// Leaves dB untouched when the name is unknown.
bool AudioMixer::GetFloat(const std::string& parameter, float& dB) const {
  const Parameter* p = FindParameter(parameter);
  if (!p) return false;
  dB = p->group->volume();
  return true;
}

}  // namespace platform
