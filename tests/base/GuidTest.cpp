#include "base/Guid.h"

#include <gtest/gtest.h>

#include <set>

namespace base {
namespace {

bool IsGuidText(const std::string& g) {
  if (g.size() != 36) return false;
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (g[i] != '-') return false;
    } else if (!((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f'))) {
      return false;
    }
  }
  return g[14] == '4' && std::string("89ab").find(g[19]) != std::string::npos;
}

TEST(Guid_Format, Version4LowerCase) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string g = NewGuid();
    EXPECT_TRUE(IsGuidText(g)) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(Guid_Seed, SameSeedSameSequence) {
  SeedGuid(42);
  const std::string a1 = NewGuid(), a2 = NewGuid();
  SeedGuid(42);
  EXPECT_EQ(NewGuid(), a1);
  EXPECT_EQ(NewGuid(), a2);
  EXPECT_NE(a1, a2);
  SeedGuid(43);
  EXPECT_NE(NewGuid(), a1);
}

}  // namespace
}  // namespace base
