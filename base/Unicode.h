#pragma once
// Unicode category queries on code points (surrogate code units are none of these), and
// trimming by the White_Space property the way the original runtime's Trim() does.
#include <string>
#include <string_view>

namespace base {

bool IsDigit(char32_t c);        // Nd
bool IsNumber(char32_t c);       // Nd, Nl, No
bool IsLetter(char32_t c);       // Lu, Ll, Lt, Lm, Lo
bool IsLetterOrDigit(char32_t c);
bool IsPunctuation(char32_t c);  // Pc, Pd, Ps, Pe, Pi, Pf, Po
bool IsSeparator(char32_t c);    // Zs, Zl, Zp
bool IsWhiteSpace(char32_t c);   // White_Space
bool IsSymbol(char32_t c);       // Sm, Sc, Sk, So

std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);

}  // namespace base
