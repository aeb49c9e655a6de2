#pragma once
// UTF-8 text with UTF-16 counting. Strings are UTF-8 everywhere; wherever the system counts
// "characters" (lengths, indices, limits) it counts UTF-16 code units, as these helpers do.
// Invalid UTF-8 is read as U+FFFD (one per maximal invalid subsequence).
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
std::string CodePointToUtf8(char32_t cp);

// Length in UTF-16 code units ("a😀" is 3).
int Utf16Length(std::string_view utf8);
// Substring by UTF-16 code units, clamped to the text. A cut inside a surrogate pair keeps
// the half as U+FFFD, as a UTF-16 substring would leave it unpaired.
std::string Utf16Substr(std::string_view utf8, int start, int length = INT32_MAX);

// Ordinal (UTF-16 code unit) comparison: <0, 0, >0.
int CompareOrdinal(std::string_view a, std::string_view b);
// First index (in UTF-16 code units) of `needle` in `haystack` at or after `start`, or -1.
int IndexOfOrdinal(std::string_view haystack, std::string_view needle, int start = 0);

// ASCII-only case folding (for case-insensitive names and headers).
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace base
