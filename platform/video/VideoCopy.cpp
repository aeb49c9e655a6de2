/*
 * Names the copy by the hash of its bytes, so equal content maps to one path and a repeat call can
 * skip the write.
 */
#include "platform/video/VideoCopy.h"

#include "base/Codecs.h"
#include "platform/io/FileSystem.h"

namespace platform {

std::optional<std::string> WriteVideoCopy(base::ByteSpan data, std::string* error) {
  const std::string& folder = GetAppFolders().temporaryCache;
  if (folder.empty()) {
    if (error) *error = "no temporary cache folder";
    return std::nullopt;
  }
  const std::string digest = base::Md5Hex(data);
  const std::string path = folder + "/" + digest + ".mp4";
  if (FileExists(path)) {
    // A file that cannot be read, or hashes differently, falls through to the write.
    if (auto existing = ReadAllBytes(path); existing && base::Md5Hex(*existing) == digest) {
      return path;
    }
  }
  if (!WriteAllBytesAtomic(path, data)) {
    if (error) *error = "cannot write " + path;
    return std::nullopt;
  }
  return path;
}

}  // namespace platform
