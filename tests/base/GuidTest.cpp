#include "base/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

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
  // The text of a seeded sequence is fixed: the bytes of the generator, big-endian, with the
  // version and variant bits set.
  EXPECT_EQ(a1, "15780b2e-0c2e-4716-a104-d9866d113a7e");
  EXPECT_EQ(a2, "ae175332-39e4-49a1-acb8-ad4703b360a1");
  SeedGuid(42);
  EXPECT_EQ(NewGuid(), a1);
  EXPECT_EQ(NewGuid(), a2);
  EXPECT_NE(a1, a2);
  SeedGuid(43);
  EXPECT_NE(NewGuid(), a1);
}

TEST(Guid_Threads, DistinctAcrossThreads) {
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(NewGuid());
    });
  }
  for (auto& th : threads) th.join();
  std::set<std::string> seen;
  for (const auto& list : made) {
    for (const auto& g : list) {
      EXPECT_TRUE(IsGuidText(g)) << g;
      seen.insert(g);
    }
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace base
