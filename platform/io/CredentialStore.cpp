/*
 * Keeps secrets in memory and mirrors them to one owner-only file. The constructor loads the file
 * once, and reads are then served from memory. Set and Delete change a copy, write it out and
 * adopt it only after the write succeeded, so a failed write leaves the entries as they were.
 */
#include "platform/io/CredentialStore.h"

#include <sys/stat.h>

#include <memory>

#include "base/Log.h"
#include "platform/io/FileSystem.h"

namespace platform {
namespace {

constexpr const char* kHeader = "corvanta-credentials 1";

std::unique_ptr<CredentialStore>& SharedSlot() {
  static std::unique_ptr<CredentialStore> shared;
  return shared;
}

}  // namespace

CredentialStore::CredentialStore(std::string path) : path_(std::move(path)) {
  struct stat st {};
  // When stat fails, as for a file not yet created, the store starts empty without a log line.
  if (::stat(path_.c_str(), &st) != 0) return;
  // Tests the group and other bits: 0644 & 077 is 044, so the mode is narrowed, while 0600 gives
  // 0.
  if ((st.st_mode & 077) != 0) {
    base::LogWarning("CredentialStore: " + path_ + " was readable by others; narrowed to 0600");
    ::chmod(path_.c_str(), 0600);
  }
  auto bytes = ReadAllBytes(path_);
  if (!bytes) return;
  int bad = 0;
  auto entries = detail::DecodeEntries(base::AsText(*bytes), kHeader, bad);
  if (!entries) {
    base::LogError("CredentialStore: " + path_ + " is damaged; moved aside to .damaged");
    // Moved aside because the next Set rewrites the whole file and would replace the old content.
    RenameOver(path_, path_ + ".damaged");
    return;
  }
  if (bad > 0)
    base::LogWarning("CredentialStore: skipped " + std::to_string(bad) + " unreadable lines");
  for (auto& [key, value] : *entries) {
    if (auto* s = std::get_if<std::string>(&value)) {
      // Must come before the move, which leaves *s unspecified.
      base::RegisterSecret(*s);
      entries_.Set(key, std::move(*s));
    }
  }
}

CredentialStore& CredentialStore::Shared() {
  auto& slot = SharedSlot();
  // The path is fixed on first use; a later folder change counts only after ResetShared.
  if (!slot) slot = std::make_unique<CredentialStore>(GetAppFolders().persistentData + "/" + kFileName);
  return *slot;
}

// References obtained from Shared() dangle after this.
void CredentialStore::ResetShared() { SharedSlot().reset(); }

std::optional<std::string> CredentialStore::Get(const std::string& key) const {
  const auto* v = entries_.Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  if (!s) return std::nullopt;
  return *s;
}

bool CredentialStore::Write(const detail::StoredEntries& entries) const {
  const std::string text = detail::EncodeEntries(entries, kHeader);
  return WriteAllBytesAtomicPrivate(path_, base::AsBytes(text));
}

bool CredentialStore::Set(const std::string& key, const std::string& secret) {
  base::RegisterSecret(secret);
  detail::StoredEntries next = entries_;
  next.Set(key, secret);
  if (!Write(next)) {
    base::LogError("CredentialStore: could not store \"" + key + "\"");
    return false;
  }
  entries_ = std::move(next);
  return true;
}

bool CredentialStore::Delete(const std::string& key) {
  if (!entries_.Contains(key)) return false;
  detail::StoredEntries next = entries_;
  next.Erase(key);
  if (!Write(next)) {
    base::LogError("CredentialStore: could not delete \"" + key + "\"");
    return false;
  }
  entries_ = std::move(next);
  return true;
}

}  // namespace platform
