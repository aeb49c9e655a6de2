/*
 * Checks that iterating an OrderedMap follows insertion order through replacement and erasure, and
 * that equality depends on this order as well as on the content. It also checks that a null
 * NullableString differs from an empty one.
 */
#include "base/OrderedMap.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Nullable.h"

namespace base {
namespace {

// Joins the keys in iteration order, so with one-letter keys a single string comparison checks
// both order and content.
template <class M>
std::string Keys(const M& m) {
  std::string s;
  for (const auto& [k, v] : m) s += k;
  return s;
}

TEST(OrderedMap_Order, InsertReplaceErase) {
  OrderedMap<std::string, int> m;
  m.Set("c", 1);
  m.Set("a", 2);
  m["b"] = 3;
  EXPECT_EQ(Keys(m), "cab");
  m.Set("c", 9);  // replacing keeps the place
  EXPECT_EQ(Keys(m), "cab");
  EXPECT_EQ(m.At("c"), 9);
  EXPECT_FALSE(m.TryAdd("a", 100));
  EXPECT_EQ(*m.Find("a"), 2);
  EXPECT_TRUE(m.Erase("c"));
  EXPECT_FALSE(m.Erase("c"));
  EXPECT_EQ(Keys(m), "ab");
  // Lookups after an erase still find the moved entries.
  EXPECT_EQ(*m.Find("a"), 2);
  EXPECT_EQ(*m.Find("b"), 3);
  EXPECT_EQ(m.Find("c"), nullptr);
  EXPECT_THROW(m.At("c"), std::out_of_range);
  // A key set again after an erase counts as new and goes to the end: "ab" becomes "abc".
  m.Set("c", 4);
  EXPECT_EQ(Keys(m), "abc");
}

TEST(OrderedMap_Equality, ContentAndOrder) {
  const OrderedMap<std::string, int> ab{{"a", 1}, {"b", 2}};
  const OrderedMap<std::string, int> ab2{{"a", 1}, {"b", 2}};
  const OrderedMap<std::string, int> ba{{"b", 2}, {"a", 1}};
  const OrderedMap<std::string, int> ab3{{"a", 1}, {"b", 3}};
  EXPECT_TRUE(ab == ab2);
  EXPECT_FALSE(ab == ba);
  EXPECT_FALSE(ab == ab3);
}

TEST(Nullable_Values, NullIsNotEmpty) {
  NullableString none, empty = std::string();
  EXPECT_NE(none, empty);
  EXPECT_EQ(OrEmpty(none), "");
  EXPECT_TRUE(IsNullOrEmpty(none));
  EXPECT_TRUE(IsNullOrEmpty(empty));
  EXPECT_FALSE(IsNullOrEmpty(NullableString("x")));
}

}  // namespace
}  // namespace base
