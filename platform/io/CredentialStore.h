#pragma once
// Protected storage for secrets (passwords, tokens, device credentials), kept apart from the
// stored settings in "credentials" in the persistent folder. The file is created owner-only
// (mode 0600) and written atomically on every change; a file found readable by others is
// narrowed back to 0600. Every secret read or stored is registered with the log's redaction,
// and no log line of this store carries a value.
#include <optional>
#include <string>

#include "platform/io/KeyValueFile.h"

namespace platform {

class CredentialStore {
 public:
  static constexpr const char* kFileName = "credentials";

  explicit CredentialStore(std::string path);

  static CredentialStore& Shared();
  static void ResetShared();

  bool Has(const std::string& key) const { return entries_.Contains(key); }
  std::optional<std::string> Get(const std::string& key) const;
  // Stores and writes at once; false (with a log line naming the key only) when writing fails,
  // in which case the store keeps its previous value.
  bool Set(const std::string& key, const std::string& secret);
  bool Delete(const std::string& key);
  const std::string& path() const { return path_; }

 private:
  bool Write(const detail::StoredEntries& entries) const;
  std::string path_;
  detail::StoredEntries entries_;
};

}  // namespace platform
