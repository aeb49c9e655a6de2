#include "base/TextCase.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "base/Utf.h"

namespace base {

std::string ToLowerInvariant(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return AsciiLower(utf8);
  const std::u16string in = Utf8ToUtf16(utf8);
  std::u16string out;
  out.reserve(in.size());
  const int32_t n = static_cast<int32_t>(in.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(in.data(), i, n, c);
    const UChar32 lower = u_tolower(c);
    if (U_IS_BMP(lower)) {
      out.push_back(static_cast<char16_t>(lower));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(lower)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(lower)));
    }
  }
  return Utf16ToUtf8(out);
}

}  // namespace base
