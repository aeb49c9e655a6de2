#pragma once
// Stored settings: string, int and float values by key, kept in one file in the persistent
// folder ("stored-settings.txt") and written atomically by Save. A key holds one type at a
// time; setting another type replaces it, and a getter of a different type gives its default.
//
// Shared() opens the app's file on first use; ResetShared() drops it (unsaved changes are
// lost), so that tests and a reopen read the file again. A damaged file is moved aside to
// "<file>.damaged" and the settings start empty, so nothing is overwritten unseen.
#include <cstdint>
#include <string>

#include "platform/io/KeyValueFile.h"

namespace platform {

class StoredSettings {
 public:
  static constexpr const char* kFileName = "stored-settings.txt";

  // Loads `path` (missing: empty).
  explicit StoredSettings(std::string path);

  static StoredSettings& Shared();
  static void ResetShared();

  bool HasKey(const std::string& key) const { return entries_.Contains(key); }
  void DeleteKey(const std::string& key) { entries_.Erase(key); }
  void DeleteAll() { entries_.clear(); }

  std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  void SetString(const std::string& key, std::string value) { entries_.Set(key, std::move(value)); }
  void SetInt(const std::string& key, std::int32_t value) { entries_.Set(key, value); }
  void SetFloat(const std::string& key, float value) { entries_.Set(key, value); }

  // Writes every value; false (and a log line) when the file cannot be written.
  bool Save() const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  detail::StoredEntries entries_;
};

}  // namespace platform
