#pragma once
// Copies of video bytes in the temporary cache, named "<md5 of the content>.mp4" (32
// lower-case hex digits), for players that only play an ".mp4" file. A copy whose content
// still matches its name is reused; one that does not (damaged, cut short) is written again.
#include <optional>
#include <string>

#include "base/Bytes.h"

namespace platform {

// The copy's path, or null with the reason in `error` when it cannot be written.
std::optional<std::string> WriteVideoCopy(base::ByteSpan data, std::string* error);

}  // namespace platform
