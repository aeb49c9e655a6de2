/*
 * Checks a string-keyed cache that drops its least recently used entry once its limit is passed.
 * Both a hit and an added key move to the front of the order.
 */
#include "player/data/LruCache.h"

#include <gtest/gtest.h>

#include <memory>

using Corvanta::Player::LruCache;

namespace {

using Keys = std::list<std::string>;

TEST(LruCache_Order, DropsTheLeastRecentlyUsed) {
  LruCache<std::shared_ptr<int>> cache(2);
  cache.Add("a", std::make_shared<int>(1));
  cache.Add("b", std::make_shared<int>(2));
  // This hit makes "b" the oldest entry, so adding "c" drops "b" although "a" was added first.
  ASSERT_TRUE(cache.Get("a"));
  cache.Add("c", std::make_shared<int>(3));
  EXPECT_EQ(cache.Keys(), (Keys{"c", "a"}));
  EXPECT_EQ(cache.Get("b"), nullptr);
}

TEST(LruCache_Order, ReAddReplacesAndMovesToFront) {
  LruCache<int> cache(3);
  cache.Add("a", 1);
  cache.Add("b", 2);
  cache.Add("a", 10);
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_EQ(cache.Keys(), (Keys{"a", "b"}));
  EXPECT_EQ(cache.Get("a"), 10);
}

TEST(LruCache_Order, MissesAndNullKeysChangeNothing) {
  LruCache<std::shared_ptr<int>> cache(0);
  for (int i = 0; i < 100; ++i) cache.Add(std::to_string(i) + "k", std::make_shared<int>(i));
  EXPECT_EQ(cache.Count(), 100u) << "limit 0 never drops";
  // Neither the misses nor the null key below may alter this order.
  const Keys before = cache.Keys();
  EXPECT_EQ(cache.Get("missing"), nullptr);
  EXPECT_EQ(cache.Get(std::nullopt), nullptr);
  cache.Add(std::nullopt, std::make_shared<int>(1));
  EXPECT_EQ(cache.Keys(), before);
  EXPECT_EQ(cache.Get("1K"), nullptr) << "keys are case-sensitive";
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
}

}  // namespace
