#pragma once
// Files below a local directory: the app's read-only data directory unless another one is
// given. Loads complete before the loading call returns. Only regular files whose real path
// lies below the root's are served; anything else (a named pipe, a link out) gives null.
#include <memory>
#include <string>

#include "player/data/ResourceProvider.h"

namespace Corvanta::Player {

class DirectoryResourceProvider : public ResourceProvider {
 public:
  // The app's read-only data directory.
  DirectoryResourceProvider();
  explicit DirectoryResourceProvider(std::string path);

  const std::string& root() const { return root_; }

  using ResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& path, BytesCallback callback) override;
  // Reads into an array the provider lends out and takes back on dispose, so that a run of
  // loads reuses one allocation.
  void LoadDataImplementation(const std::string& path, BufferCallback callback) override;
  // Every file below root (or root joined with subPath): a directory's files first, then
  // each subdirectory in turn, each path relative to the listed directory and beginning
  // with '/'. A missing directory calls back null and gives false.
  bool ListImplementation(const std::string& subPath, ListCallback callback) override;
  // Root joined with path when that file exists, else none; always true.
  bool TryGetLocalPath(const std::string& path, base::NullableString& localPath) override;

 private:
  struct Pool;
  // Root joined with path, or none for a path that would leave the root: rooted paths and ".."
  // segments as written, and links whose target lies outside the root's real path (logged).
  base::NullableString Resolve(const std::string& path) const;

  std::string root_;
  std::shared_ptr<Pool> pool_;
};

}  // namespace Corvanta::Player
