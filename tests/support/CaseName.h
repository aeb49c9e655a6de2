#pragma once
// Names for the cases of parameterised tests, so that CTest lists every case under a readable
// name that is the same in every build (never gtest's byte dump of the parameter).
//
//   INSTANTIATE_TEST_SUITE_P(Files, Suite, testing::Values(...), testing::CaseNameOf(&Case::file));
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testing {

// Letters and digits are kept; every other run of characters becomes one '_' (none at either end).
inline std::string CaseName(std::string_view text) {
  std::string out;
  bool gap = false;
  for (const char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += '_';
    gap = false;
    out += c;
  }
  return out.empty() ? "_" : out;
}

// A name generator from one text member of the case (or the case itself when it is a text).
template <class Member>
auto CaseNameOf(Member member) {
  return [member](const auto& info) { return CaseName(info.param.*member); };
}
inline std::string CaseNameOfText(const TestParamInfo<const char*>& info) { return CaseName(info.param); }

}  // namespace testing
