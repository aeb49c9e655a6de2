#pragma once
// Text files from resources: UTF-8 with or without a byte-order mark, UTF-16 LE or BE by
// its byte-order mark. Trailing zero code units are trimmed (whole units for UTF-16, so
// FF FE 61 00 is "a").
#include <string>

#include "base/Bytes.h"

namespace base {

std::string DecodeText(ByteSpan bytes);

}  // namespace base
