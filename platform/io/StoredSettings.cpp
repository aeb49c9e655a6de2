/*
 * Reads a key-value text file into typed entries when an object is constructed and answers the
 * getters from memory after that. Changes stay in memory until Save encodes the whole set under
 * the same header string that loading expects. The app-wide instance sits in a function-local
 * static slot that Shared fills on demand and ResetShared empties.
 */
#include "platform/io/StoredSettings.h"

#include <memory>

#include "base/Log.h"
#include "platform/io/FileSystem.h"

namespace platform {
namespace {

constexpr const char* kHeader = "corvanta-stored-settings 1";

std::unique_ptr<StoredSettings>& SharedSlot() {
  static std::unique_ptr<StoredSettings> shared;
  return shared;
}

}  // namespace

StoredSettings::StoredSettings(std::string path) : path_(std::move(path)) {
  auto bytes = ReadAllBytes(path_);
  if (!bytes) return;
  int bad = 0;
  auto entries = detail::DecodeEntries(base::AsText(*bytes), kHeader, bad);
  if (!entries) {
    base::LogError("StoredSettings: " + path_ + " is damaged; moved aside to .damaged");
    RenameOver(path_, path_ + ".damaged");
    return;
  }
  if (bad > 0)
    base::LogWarning("StoredSettings: skipped " + std::to_string(bad) + " unreadable lines in " +
                     path_);
  entries_ = std::move(*entries);
}

StoredSettings& StoredSettings::Shared() {
  auto& slot = SharedSlot();
  if (!slot) slot = std::make_unique<StoredSettings>(GetAppFolders().persistentData + "/" + kFileName);
  return *slot;
}

// References returned earlier by Shared dangle after this, so callers must ask Shared again.
void StoredSettings::ResetShared() { SharedSlot().reset(); }

std::string StoredSettings::GetString(const std::string& key, const std::string& fallback) const {
  // The stored type must match exactly: a key set with SetInt to 5 gives the fallback here and in
  // GetFloat, never a converted 5.
  const auto* v = entries_.Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : fallback;
}

std::int32_t StoredSettings::GetInt(const std::string& key, std::int32_t fallback) const {
  const auto* v = entries_.Find(key);
  const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? *i : fallback;
}

float StoredSettings::GetFloat(const std::string& key, float fallback) const {
  const auto* v = entries_.Find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : fallback;
}

bool StoredSettings::Save() const {
  const std::string text = detail::EncodeEntries(entries_, kHeader);
  return WriteAllBytesAtomic(path_, base::AsBytes(text));
}

}  // namespace platform
