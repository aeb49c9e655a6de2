// Text decoding of provider files (UTF-8 with or without its mark, UTF-16 by its mark, trailing
// zero units dropped): any bytes give well-formed UTF-8 without a trailing NUL, the same bytes
// give the same text, and a UTF-8 file's text does not depend on its byte-order mark.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "base/TextDecode.h"
#include "player/data/TbsdCursor.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Quiet();
  const base::ByteSpan bytes(data, size);
  const std::string text = base::DecodeText(bytes);
  Check(Corvanta::Player::IsValidUtf8(text));
  Check(text.empty() || text.back() != '\0');
  Check(text.size() <= 3 * size + 3);
  Check(base::DecodeText(bytes) == text);

  const bool marked16 = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  const bool marked8 = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
  if (!marked16 && !marked8) {
    base::Bytes withMark = {0xEF, 0xBB, 0xBF};
    withMark.insert(withMark.end(), data, data + size);
    Check(base::DecodeText(withMark) == text);
  }
  return 0;
}
