// Binary object format on test classes: the writer's layout and limits, round trips, the
// reader's conversion rules and reports, and malformed bodies.
#include "player/data/BinarySerializer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

#include "base/Codecs.h"
#include "base/Log.h"
#include "base/TypeRegistry.h"
#include "support/TbsdTestUtil.h"

namespace Corvanta::Tests {

using Player::BinarySerializer;
using Player::Compression;
using Player::SerializeOptions;
using Player::TbsdError;
using Player::TbsdValue;

enum class Mood : std::int32_t { Calm = 0, Angry = 1, Sleepy = 2 };
// The enum tests depend on the gaps here: 7 has no name and must survive as a number, while the
// text "Furious" matches no entry and must fail the read.
inline constexpr base::EnumEntry kMoodNames[] = {{"Calm", 0}, {"Angry", 1}, {"Sleepy", 2}};
// The parameter is only a tag that selects the overload by type; its value is not used.
constexpr base::EnumTable DescribeEnum(Mood) { return {"Corvanta.Tests.Mood", kMoodNames}; }

// One member for each kind of value the format stores: numbers, flag, text, enum, list, two
// dictionaries with different key types, and a nested object of the same class. The nullable
// members let a test tell null from empty.
class Sample {
 public:
  std::int32_t count = 0;
  float ratio = 0;
  bool flag = false;
  base::NullableString name;
  Mood mood = Mood::Calm;
  base::NullableList<std::string> tags;
  base::NullableDict<std::string, std::string> vars;
  base::NullableDict<std::int32_t, std::string> numbers;
  std::shared_ptr<Sample> child;

  // The names given here are what an image's type table stores and what the reader matches on, so
  // renaming one breaks the hand-built images below. The order differs from the stored one: the
  // untyped test expects the members alphabetically.
  static void Describe(base::TypeBuilder<Sample>& t) {
    t.Name("Corvanta.Tests.Sample");
    t.Field("count", &Sample::count)
        .Field("ratio", &Sample::ratio)
        .Field("flag", &Sample::flag)
        .Field("name", &Sample::name)
        .Field("mood", &Sample::mood)
        .Field("tags", &Sample::tags)
        .Field("vars", &Sample::vars)
        .Field("numbers", &Sample::numbers)
        .Field("child", &Sample::child);
  }
};

// Polymorphic, so the tests can use dynamic_pointer_cast to find out which class the reader really
// created.
class Animal {
 public:
  virtual ~Animal() = default;
  base::NullableString name;
  static void Describe(base::TypeBuilder<Animal>& t) {
    t.Name("Corvanta.Tests.Animal").Field("name", &Animal::name);
  }
};
class Cat : public Animal {
 public:
  // The tests store 3 and 5, never 9, so a member that was skipped on reading cannot pass by its
  // default.
  std::int32_t lives = 9;
  static void Describe(base::TypeBuilder<Cat>& t) {
    // Base<Animal>() brings in the inherited name, which is then stored beside the class's own
    // members in one list.
    t.Name("Corvanta.Tests.Cat").Base<Animal>().Field("lives", &Cat::lives);
  }
};
class Dog : public Animal {
 public:
  base::NullableString bark;
  static void Describe(base::TypeBuilder<Dog>& t) {
    t.Name("Corvanta.Tests.Dog").Base<Animal>().Field("bark", &Dog::bark);
  }
};
class Shape {
 public:
  virtual ~Shape() = default;
  virtual void Draw() = 0;
  // Abstract() marks a class that cannot be created. A stored object of it is reported as a type
  // not found and reads as null.
  static void Describe(base::TypeBuilder<Shape>& t) { t.Name("Corvanta.Tests.Shape").Abstract(); }
};
// Holds its objects through base pointers, so the class of each one has to come from the image and
// not from the declared member type.
class Zoo {
 public:
  base::NullableList<std::shared_ptr<Animal>> animals;
  std::shared_ptr<Shape> shape;
  static void Describe(base::TypeBuilder<Zoo>& t) {
    t.Name("Corvanta.Tests.Zoo").Field("animals", &Zoo::animals).Field("shape", &Zoo::shape);
  }
};
// Plain fields of every kind the reader writes in place, in a class whose registered base is
// not at its start, with a long default text.
class Padding {
 public:
  virtual ~Padding() = default;
  // Together with the virtual table pointer this pushes the Animal part of Badge away from offset
  // zero. A field address computed from the wrong base pointer would then land in these numbers.
  double pad[3] = {};
};
// The order of the bases matters: with Animal first, both parts would usually start at the same
// address and a missing pointer adjustment would go unnoticed.
class Badge : public Padding, public Animal {
 public:
  // At 41 characters this is too long for the inline buffer of the common standard libraries, so
  // it owns heap memory that the reader must replace properly when it assigns the field.
  std::string label = "a default text longer than the short form";
  std::int32_t rank = 0;
  float weight = 0;
  bool shiny = false;
  static void Describe(base::TypeBuilder<Badge>& t) {
    // Only Animal is registered as a base; Padding stays unknown to the registry and contributes
    // no members.
    t.Name("Corvanta.Tests.Badge").Base<Animal>();
    t.Field("label", &Badge::label).Field("rank", &Badge::rank).Field("weight", &Badge::weight).Field("shiny", &Badge::shiny);
  }
};
class Wide {
 public:
  // A 64-bit integer has no form in the format, so writing an object of this class must throw.
  std::int64_t big = 1;
  static void Describe(base::TypeBuilder<Wide>& t) {
    t.Name("Corvanta.Tests.Wide").Field("big", &Wide::big);
  }
};
// Each N gives a distinct class with a distinct registered name, a cheap way to fill the type
// table up to its limit.
template <int N>
class Numbered : public Animal {
 public:
  static void Describe(base::TypeBuilder<Numbered>& t) {
    t.Name("Corvanta.Tests.N" + std::to_string(N)).template Base<Animal>();
  }
};

// Registers every class of the sequence through a fold over the comma operator, then builds one
// object of each. The result is in order of N, so element 126 is of the class named N126.
template <int... N>
std::vector<std::shared_ptr<Animal>> MakeNumbered(std::integer_sequence<int, N...>) {
  (base::TypeRegistry::Global().Register<Numbered<N>>(), ...);
  return {std::make_shared<Numbered<N>>()...};
}

class TbsdTest : public ::testing::Test {
 protected:
  // The registry is global and this runs before each test, so the same classes are registered
  // repeatedly. Badge and the numbered classes are left to the tests that need them.
  void SetUp() override {
    auto& r = base::TypeRegistry::Global();
    r.Register<Sample>();
    r.Register<Cat>();
    r.Register<Dog>();
    r.Register<Zoo>();
    r.Register<Wide>();
  }
  // By default writes enums as numbers and leaves the body uncompressed, so that tests can compare
  // its bytes directly. A failed write is recorded as a test failure and yields empty bytes, which
  // keeps the caller from dereferencing an empty result.
  static base::Bytes Write(const auto& value, SerializeOptions o = {false, Compression::None}) {
    auto image = BinarySerializer::Serialize(value, &o);
    EXPECT_TRUE(image.has_value());
    return image ? *image : base::Bytes();
  }
  // The values are picked to expose mistakes: none of the root's scalars equals its default,
  // "root" occurs twice and so goes through the string pool, one tag is empty, and the dictionary
  // keys are out of sorted order to show that insertion order is kept.
  static std::shared_ptr<Sample> FullSample() {
    auto s = std::make_shared<Sample>();
    s->count = -7;
    s->ratio = 0.25f;
    s->flag = true;
    s->name = "root";
    s->mood = Mood::Sleepy;
    s->tags = std::vector<std::string>{"a", "", "root"};
    s->vars = base::OrderedMap<std::string, std::string>{{"z", "1"}, {"a", "2"}};
    s->numbers = base::OrderedMap<std::int32_t, std::string>{{3, "three"}, {-1, "minus"}};
    s->child = std::make_shared<Sample>();
    s->child->name = "leaf";
    s->child->mood = Mood::Angry;
    return s;
  }
};

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(TbsdTest, Tbsd_Write_NullImage) {
  const base::Bytes image = Write(nullptr);
  // The smallest body: a type count of zero in four bytes, a pool count of zero in four bytes,
  // then the root value, here the single null tag 0xFF.
  const base::Bytes body = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
  EXPECT_EQ(BodyOf(image), body);
  // Four letters of signature, the version 2, then the compression, where 0 means none.
  EXPECT_EQ(base::Bytes(image.begin(), image.begin() + 6),
            (base::Bytes{'T', 'B', 'S', 'D', 2, 0}));
  Reports r;
  EXPECT_EQ(ReadAs<std::shared_ptr<Sample>>(image, r.Opt()), nullptr);
  EXPECT_TRUE(ReadUntyped(image, r.Opt()).IsNull());
  EXPECT_TRUE(r.Texts().empty());
  // Default options compress with zlib.
  const auto zlib = BinarySerializer::Serialize(nullptr);
  ASSERT_TRUE(zlib);
  EXPECT_EQ((*zlib)[5], 1);
  // The header takes 14 bytes: signature 4, version 1, compression 1, body length 4 and checksum
  // 4. What follows inflates to exactly the body that was written uncompressed above.
  EXPECT_EQ(base::Inflate(base::ByteSpan(*zlib).subspan(14), base::DeflateFormat::Zlib, 100), body);
}

TEST_F(TbsdTest, Tbsd_Write_StringsPooledOnlyWhenRepeated) {
  auto s = std::make_shared<Sample>();
  s->name = "once";
  s->tags = std::vector<std::string>{"twice", "twice"};
  const base::Bytes body = BodyOf(Write(s));
  const std::string text = std::string(body.begin(), body.end());
  // A text used once stays in place: tag 0xFA, its length in one byte, then its characters.
  EXPECT_NE(text.find("\xFA\x04once"), std::string::npos);
  EXPECT_NE(text.find("\x01\x00\x00\x00\x05twice", 0), std::string::npos);  // pool of one
  EXPECT_NE(text.find("\xFC\x02\x00\x00\x00\xFB\x00\xFB\x00"), std::string::npos);
  // The repeated text must not also appear in place, or pooling it would save nothing.
  EXPECT_EQ(text.find("\xFA\x05twice"), std::string::npos);
}

// The parameter pair is the number of distinct strings and the bytes each pool index is expected
// to take.
class TbsdPoolWidth : public TbsdTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TbsdPoolWidth, Tbsd_Write_PoolIndexWidth) {
  const auto [count, width] = GetParam();
  std::vector<std::string> strings;
  std::size_t poolBytes = 0;
  for (int i = 0; i < count; ++i) {
    // Appended, not "s" + number: GCC 12's -Wrestrict misreads the inlined prefix insert.
    std::string name = "s";
    name += std::to_string(i);
    strings.push_back(std::move(name));
    // A pool entry is a length and the text. One length byte is enough because the longest name,
    // "s65535", has six characters.
    poolBytes += 1 + strings.back().size();
  }
  std::vector<std::string> twice = strings;
  // Each string now occurs twice and is therefore pooled. The second half runs backwards, so the
  // very last reference is to the first string, index 0.
  twice.insert(twice.end(), strings.rbegin(), strings.rend());
  const base::Bytes image = Write(twice);
  // The list costs one tag and a four-byte count, then a tag and an index for each reference. With
  // 255 strings that is 5 + 510 * 2 = 1025 bytes; adding the two counts (8) and the pool (1165)
  // gives a body of 2198.
  const std::size_t rootBytes = 5 + twice.size() * (1 + static_cast<std::size_t>(width));
  EXPECT_EQ(BodyOf(image).size(), 4 + 4 + poolBytes + rootBytes);
  // The last reference is index 0, in `width` little-endian bytes after the tag.
  const base::Bytes tail(image.end() - width - 1, image.end());
  base::Bytes expected(static_cast<std::size_t>(width) + 1, 0);
  expected[0] = 0xFB;
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(ReadAs<base::NullableList<std::string>>(image), twice);
}

// The width follows the number of strings, not the highest index: with 256 strings the last index,
// 255, would still fit one byte, yet two are expected. The same happens at 65536.
INSTANTIATE_TEST_SUITE_P(Widths, TbsdPoolWidth,
                         ::testing::Values(std::pair{255, 1}, std::pair{256, 2},
                                           std::pair{65535, 2}, std::pair{65536, 4}),
                         [](const auto& info) {
                           // Gives names such as Strings255Width1; the framework accepts only
                           // letters, digits and underscores here, and each name must be unique.
                           return "Strings" + std::to_string(info.param.first) + "Width" +
                                  std::to_string(info.param.second);
                         });

// A type table holds at most 127 classes. The list of 127 must be written and read back to its
// last class, N126, and one class more must be refused.
TEST_F(TbsdTest, Tbsd_Write_ClassLimit) {
  auto all = MakeNumbered(std::make_integer_sequence<int, 128>());
  const std::vector<std::shared_ptr<Animal>> first127(all.begin(), all.begin() + 127);
  const auto ok = BinarySerializer::Serialize(first127);
  ASSERT_TRUE(ok);
  const TbsdValue back = ReadUntyped(*ok);
  ASSERT_TRUE(back.AsList());
  EXPECT_EQ(back.AsList()->back().TypeName(), "Corvanta.Tests.N126");
  // Too many classes gives an empty result, not an exception, unlike the unsupported member type
  // and the cycle in the next test.
  EXPECT_FALSE(BinarySerializer::Serialize(all).has_value());
}

TEST_F(TbsdTest, Tbsd_Write_Failures) {
  SerializeOptions bad;
  // The cast makes a value that is none of the enumerators, which the writer has to refuse with an
  // empty result.
  bad.compression = static_cast<Compression>(7);
  EXPECT_FALSE(BinarySerializer::Serialize(FullSample(), &bad).has_value());

  // Caught by hand so that the message can be compared: it has to name the type that could not be
  // written.
  try {
    BinarySerializer::Serialize(std::make_shared<Wide>());
    FAIL() << "an int64 member must not be written";
  } catch (const TbsdError& e) {
    EXPECT_STREQ(e.what(), "BinarySerializer: unsupported type System.Int64");
  }

  // The cycle runs through two objects, so comparing an object only with its direct parent would
  // not find it.
  auto loop = std::make_shared<Sample>();
  loop->child = std::make_shared<Sample>();
  loop->child->child = loop;
  EXPECT_THROW(BinarySerializer::Serialize(loop), TbsdError);
  loop->child->child.reset();  // break the cycle so that both are freed

  // The same object twice, but not inside itself, is no cycle.
  auto shared = std::make_shared<Cat>();
  EXPECT_TRUE(BinarySerializer::Serialize(std::vector<std::shared_ptr<Animal>>{shared, shared}));
}

// ---------------------------------------------------------------------------------------------
// Round trips

void ExpectSameSample(const Sample& a, const Sample& b) {
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.ratio, b.ratio);
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.mood, b.mood);
  EXPECT_EQ(a.tags, b.tags);
  EXPECT_EQ(a.vars, b.vars);
  EXPECT_EQ(a.numbers, b.numbers);
  // Both children must be null or neither. The assertion has to come before the recursion, which
  // dereferences both sides and ends at a null child.
  ASSERT_EQ(a.child == nullptr, b.child == nullptr);
  if (a.child) ExpectSameSample(*a.child, *b.child);
}

// Runs all six combinations of compression and enum form on the same object, checking the header,
// the stored body and the object read back.
TEST_F(TbsdTest, Tbsd_RoundTrip_EveryCompressionAndEnumForm) {
  const auto original = FullSample();
  for (Compression c : {Compression::None, Compression::Zlib, Compression::Deflate}) {
    for (bool names : {false, true}) {
      SCOPED_TRACE(testing::Message() << "compression " << int(c) << " names " << names);
      SerializeOptions o;
      o.compression = c;
      o.enumsAsStrings = names;
      const auto image = BinarySerializer::Serialize(original, &o);
      ASSERT_TRUE(image);
      EXPECT_EQ((*image)[4], 2);
      EXPECT_EQ((*image)[5], static_cast<std::uint8_t>(c));
      // Length and CRC-32 describe the uncompressed body.
      const base::ByteSpan rest = base::ByteSpan(*image).subspan(14);
      // Recovers the plain body by the route each setting needs: a copy, a zlib stream with its
      // wrapper, or a raw deflate stream without one. The last argument caps the output at 1 MiB.
      const base::Bytes body =
          c == Compression::None ? base::Bytes(rest.begin(), rest.end())
          : *base::Inflate(rest, c == Compression::Zlib ? base::DeflateFormat::Zlib
                                                         : base::DeflateFormat::Raw, 1 << 20);
      // Covers just bytes 6 to 13 of the header: the body length, then its checksum.
      Player::TbsdCursor header(base::ByteSpan(*image).subspan(6, 8));
      EXPECT_EQ(header.ReadInt32(), static_cast<std::int32_t>(body.size()));
      EXPECT_EQ(header.ReadUInt32(), base::Crc32(body));
      const std::string text(body.begin(), body.end());
      // Shows that the option really changes the stored form: the name appears in the body when
      // enums are written as strings, and is absent when the number 2 is stored.
      EXPECT_EQ(text.find("Sleepy") != std::string::npos, names);

      Reports r;
      const auto back = ReadAs<std::shared_ptr<Sample>>(*image, r.Opt());
      ASSERT_TRUE(back);
      ExpectSameSample(*original, *back);
      EXPECT_TRUE(r.Texts().empty());
    }
  }
}

TEST_F(TbsdTest, Tbsd_RoundTrip_EachElementKeepsItsClass) {
  auto zoo = std::make_shared<Zoo>();
  auto cat = std::make_shared<Cat>();
  cat->name = "Tom";
  cat->lives = 3;
  auto dog = std::make_shared<Dog>();
  dog->name = "Rex";
  dog->bark = "woof";
  // The null in the middle checks that an empty element keeps its place and does not shift the one
  // after it.
  zoo->animals = std::vector<std::shared_ptr<Animal>>{cat, nullptr, dog};
  const auto back = ReadAs<std::shared_ptr<Zoo>>(Write(zoo));
  ASSERT_TRUE(back && back->animals && back->animals->size() == 3);
  auto c = std::dynamic_pointer_cast<Cat>((*back->animals)[0]);
  auto d = std::dynamic_pointer_cast<Dog>((*back->animals)[2]);
  ASSERT_TRUE(c && d);
  EXPECT_EQ(c->name, "Tom");
  EXPECT_EQ(c->lives, 3);
  EXPECT_EQ((*back->animals)[1], nullptr);
  EXPECT_EQ(d->bark, "woof");
}

TEST_F(TbsdTest, Tbsd_RoundTrip_EnumValueWithoutName) {
  auto s = std::make_shared<Sample>();
  // 7 has no entry in the name table, so even with names requested the value has to come back as
  // the number.
  s->mood = static_cast<Mood>(7);
  SerializeOptions o;
  o.enumsAsStrings = true;
  const auto back = ReadAs<std::shared_ptr<Sample>>(
      *BinarySerializer::Serialize(s, &o));
  ASSERT_TRUE(back);
  EXPECT_EQ(static_cast<int>(back->mood), 7);
}

// ---------------------------------------------------------------------------------------------
// Reading: conversion rules and reports

// An image whose root is a Sample with one stored member.
base::Bytes OneMember(const std::string& member, const std::function<void(BodyBuilder&)>& value) {
  // The table lists name first, so "kept" is stored ahead of the value under test. Byte(0) is the
  // object's tag, its index in the type table. The callback must append exactly one value, since
  // the image ends after it.
  BodyBuilder b;
  b.Types({{"Corvanta.Tests.Sample", {"name", member}}}).Pool({}).Byte(0).Text("kept");
  value(b);
  return b.Image();
}

// Each row stores one value that may not match its member and states the result and the exact
// reports. A misfit costs at most that value: the object itself must still be read.
TEST_F(TbsdTest, Tbsd_Read_MemberConversions) {
  struct Case {
    const char* what;
    base::Bytes image;
    std::function<void(const Sample&)> check;
    // Compared as a whole, so an empty list means the conversion has to be silent.
    std::vector<std::string> reports;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Floats are cut toward zero (-2.9 gives -2) and clamped to the int range (3e9 gives INT_MAX),
  // with NaN as 0. Ints are true only when positive, so -1 is false. A reserved tag, or the tag of
  // a type the table lacks, reads as null without a report.
  const std::vector<Case> cases = {
      {"float 2.9 into int", OneMember("count", [](auto& b) { b.Float(2.9f); }),
       [](const Sample& s) { EXPECT_EQ(s.count, 2); }, {}},
      {"float -2.9 into int", OneMember("count", [](auto& b) { b.Float(-2.9f); }),
       [](const Sample& s) { EXPECT_EQ(s.count, -2); }, {}},
      {"NaN into int", OneMember("count", [&](auto& b) { b.Float(nan); }),
       [](const Sample& s) { EXPECT_EQ(s.count, 0); }, {}},
      {"3e9 into int", OneMember("count", [](auto& b) { b.Float(3e9f); }),
       [](const Sample& s) { EXPECT_EQ(s.count, INT_MAX); }, {}},
      {"int 0 into bool", OneMember("flag", [](auto& b) { b.Int(0); }),
       [](const Sample& s) { EXPECT_FALSE(s.flag); }, {}},
      {"int -1 into bool", OneMember("flag", [](auto& b) { b.Int(-1); }),
       [](const Sample& s) { EXPECT_FALSE(s.flag); }, {}},
      {"int 5 into bool", OneMember("flag", [](auto& b) { b.Int(5); }),
       [](const Sample& s) { EXPECT_TRUE(s.flag); }, {}},
      {"int into float", OneMember("ratio", [](auto& b) { b.Int(3); }),
       [](const Sample& s) { EXPECT_EQ(s.ratio, 3.0f); }, {}},
      {"int into enum", OneMember("mood", [](auto& b) { b.Int(1); }),
       [](const Sample& s) { EXPECT_EQ(s.mood, Mood::Angry); }, {}},
      {"enum name in other case", OneMember("mood", [](auto& b) { b.Text("sLEEPY"); }),
       [](const Sample& s) { EXPECT_EQ(s.mood, Mood::Sleepy); }, {}},
      {"null into int", OneMember("count", [](auto& b) { b.Null(); }),
       [](const Sample& s) { EXPECT_EQ(s.count, 0); }, {}},
      {"reserved tag reads as null", OneMember("tags", [](auto& b) { b.Byte(254); }),
       [](const Sample& s) { EXPECT_EQ(s.tags, std::nullopt); }, {}},
      {"tag of a type the table lacks", OneMember("child", [](auto& b) { b.Byte(9); }),
       [](const Sample& s) { EXPECT_EQ(s.child, nullptr); }, {}},
      {"string into int", OneMember("count", [](auto& b) { b.Text("12"); }),
       [](const Sample& s) { EXPECT_EQ(s.count, 0); },
       {"Invalid cast: String to Int32 in count"}},
      {"float into bool", OneMember("flag", [](auto& b) { b.Float(1); }),
       [](const Sample& s) { EXPECT_FALSE(s.flag); },
       {"Invalid cast: Single to Boolean in flag"}},
      {"list into int", OneMember("count", [](auto& b) { b.List(2).Int(1).Text("x"); }),
       [](const Sample& s) { EXPECT_EQ(s.count, 0); },
       {"Array deserialisation failed: Int32 is not an array nor list"}},
      {"dictionary into list", OneMember("tags", [](auto& b) { b.Dict(1).Text("k").Text("v"); }),
       [](const Sample& s) { EXPECT_EQ(s.tags, std::nullopt); },
       {"Dictionary deserialisation failed: List`1 is "
        "not a dictionary"}},
      {"bad list element", OneMember("tags", [](auto& b) { b.List(3).Text("a").Int(4).Null(); }),
       [](const Sample& s) { EXPECT_EQ(s.tags, (std::vector<std::string>{"a", "", ""})); },
       {"Invalid cast: Int32 to String in list"}},
      {"repeated dictionary key",
       OneMember("vars", [](auto& b) { b.Dict(3).Text("a").Text("1").Text("b").Text("2").Text("a").Text("3"); }),
       [](const Sample& s) {
         // The first value of a repeated key wins: "a" stays "1" and the later "3" is dropped with
         // a report. The untyped reading does the opposite and keeps the last.
         EXPECT_EQ(s.vars, (base::OrderedMap<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
       },
       {"Invalid cast: String to String in dictionary"}},
      {"dictionary key of the wrong type",
       OneMember("numbers", [](auto& b) { b.Dict(2).Text("x").Text("1").Int(2).Text("two"); }),
       [](const Sample& s) {
         // A key that does not convert drops its whole pair, but its value is still consumed, so
         // that the next pair starts at the right byte.
         EXPECT_EQ(s.numbers, (base::OrderedMap<std::int32_t, std::string>{{2, "two"}}));
       },
       {"Invalid cast: String to Int32 in dictionary"}},
      {"object of another class",
       OneMember("child", [](auto& b) { b.Byte(1); }),  // type 1 is not in this table: null
       [](const Sample& s) { EXPECT_EQ(s.child, nullptr); }, {}},
      {"member the class no longer has",
       OneMember("gone", [](auto& b) { b.List(2).Text("x").Dict(1).Int(1).Null(); }),
       [](const Sample& s) { EXPECT_EQ(s.count, 0); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reports r;
    const auto s = ReadAs<std::shared_ptr<Sample>>(c.image, r.Opt());
    ASSERT_TRUE(s);
    // The member stored before the value under test must have survived the misfit.
    EXPECT_EQ(s->name, "kept");
    c.check(*s);
    EXPECT_EQ(r.Texts(), c.reports);
  }
}

TEST_F(TbsdTest, Tbsd_Read_PlainFieldsOfEachObject) {
  // Registered here because the fixture's SetUp leaves this class out.
  base::TypeRegistry::Global().Register<Badge>();
  BodyBuilder b;
  // Tag 0 is now the Zoo and tag 1 a Badge. The values of each badge below follow the order of
  // this member list: name, label, rank, weight, shiny.
  b.Types({{"Corvanta.Tests.Zoo", {"animals"}}, {"Corvanta.Tests.Badge", {"name", "label", "rank", "weight", "shiny"}}})
      .Pool({"Rex"})
      .Byte(0)
      .List(4);
  // Name comes from the pool (tag 251, index 0) and label is in place. The numbers are crossed on
  // purpose: the float 2.5 goes into the int rank as 2, and the int 4 into the float weight as
  // 4.0.
  b.Byte(1).Byte(251).Byte(0).Text("first").Float(2.5f).Int(4).Int(1);
  // Name and label both refer to the same pooled text, one landing in a nullable string and the
  // other in a plain one.
  b.Byte(1).Byte(251).Byte(0).Byte(251).Byte(0).Int(-3).Float(0.5f).Int(0);
  // 0xFF cannot occur in UTF-8, so each such byte must become the replacement character. The nulls
  // after it must give zero and false.
  b.Byte(1).Text("\xff").Text("bad \xff byte").Null().Null().Null();
  // Two nulls for the texts, then three values of the wrong kind: text into the int, text into the
  // float and a float into the bool. Only those three are reported.
  b.Byte(1).Null().Null().Text("7").Text("x").Float(1);
  Reports r;
  const auto zoo = ReadAs<std::shared_ptr<Zoo>>(b.Image(), r.Opt());
  ASSERT_TRUE(zoo && zoo->animals);
  ASSERT_EQ(zoo->animals->size(), 4u);
  std::vector<std::shared_ptr<Badge>> badges;
  for (const auto& a : *zoo->animals) badges.push_back(std::dynamic_pointer_cast<Badge>(a));
  // Checked for all four before any is dereferenced below; a null here means an element was not
  // built as a Badge.
  for (const auto& badge : badges) ASSERT_TRUE(badge);
  EXPECT_EQ(badges[0]->name, "Rex");
  EXPECT_EQ(badges[0]->label, "first");
  EXPECT_EQ(badges[0]->rank, 2);
  EXPECT_EQ(badges[0]->weight, 4.0f);
  EXPECT_TRUE(badges[0]->shiny);
  EXPECT_EQ(badges[1]->name, "Rex");
  EXPECT_EQ(badges[1]->label, "Rex");
  EXPECT_EQ(badges[1]->rank, -3);
  EXPECT_EQ(badges[1]->weight, 0.5f);
  EXPECT_FALSE(badges[1]->shiny);
  EXPECT_EQ(badges[2]->name, "\uFFFD");
  EXPECT_EQ(badges[2]->label, "bad \uFFFD byte");
  EXPECT_EQ(badges[2]->rank, 0);
  EXPECT_EQ(badges[2]->weight, 0.0f);
  EXPECT_FALSE(badges[2]->shiny);
  // Null into a plain text gives the empty text; values that do not fit leave the default.
  EXPECT_EQ(badges[3]->name, std::nullopt);
  EXPECT_EQ(badges[3]->label, "");
  EXPECT_EQ(badges[3]->rank, 0);
  EXPECT_EQ(badges[3]->weight, 0.0f);
  EXPECT_FALSE(badges[3]->shiny);
  // The reports follow the order of the stored members and come from the last badge alone; the
  // conversions and nulls of the other three are silent.
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"Invalid cast: String to Int32 in rank",
                                                  "Invalid cast: String to Single in weight",
                                                  "Invalid cast: Single to Boolean in shiny"}));
  // The pooled text is copied into each field, not shared.
  EXPECT_NE(badges[0]->name->data(), badges[1]->label.data());
}

TEST_F(TbsdTest, Tbsd_Read_ObjectReports) {
  {  // A Cat stored where a Sample is expected, and an abstract class by name.
    BodyBuilder b;
    // Only the first two classes are used by the body: a Sample whose child is tag 1, a Cat with
    // lives 2. The table may list classes that no object refers to.
    b.Types({{"Corvanta.Tests.Sample", {"child"}}, {"Corvanta.Tests.Cat", {"lives"}},
             {"Corvanta.Tests.Zoo", {"shape"}}, {"Corvanta.Tests.Shape", {}}})
        .Pool({})
        .Byte(0)
        .Byte(1)
        .Int(2);
    Reports r;
    const auto s = ReadAs<std::shared_ptr<Sample>>(b.Image(), r.Opt());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->child, nullptr);
    // The report uses the short class names and ends with the member that could not take the
    // object.
    EXPECT_EQ(r.Texts(), std::vector<std::string>{
                           "Invalid cast: Cat to Sample in child"});
  }
  {
    // Shape is named in the table and stored with no members, but an abstract class cannot be
    // created, so it is reported just like an unknown one.
    BodyBuilder b;
    b.Types({{"Corvanta.Tests.Zoo", {"shape"}}, {"Corvanta.Tests.Shape", {}}}).Pool({}).Byte(0).Byte(1);
    Reports r;
    const auto z = ReadAs<std::shared_ptr<Zoo>>(b.Image(), r.Opt());
    ASSERT_TRUE(z);
    EXPECT_EQ(r.Texts(), std::vector<std::string>{"type not found: Corvanta.Tests.Shape"});
  }
  {  // Root of another class.
    Reports r;
    EXPECT_EQ(ReadAs<std::shared_ptr<Zoo>>(Write(FullSample()), r.Opt()),
              nullptr);
    // The root belongs to no member, so this report has no "in ..." at its end.
    EXPECT_EQ(r.Texts(),
              std::vector<std::string>{"Invalid cast: Sample to Zoo"});
  }
  {  // Unknown class: the factory decides; an empty answer leaves null without a report.
    BodyBuilder b;
    b.Types({{"Corvanta.Tests.Zoo", {"animals"}}, {"Old.Cat", {"name", "lives"}}})
        .Pool({})
        .Byte(0)
        .List(2)
        .Byte(1).Text("Tom").Int(4)
        .Byte(1).Text("Kit").Int(5);
    const base::Bytes image = b.Image();
    Reports none;
    auto z = ReadAs<std::shared_ptr<Zoo>>(image, none.Opt());
    ASSERT_TRUE(z && z->animals);
    EXPECT_EQ(*z->animals, (std::vector<std::shared_ptr<Animal>>{nullptr, nullptr}));
    // One report for each object, not one for each class: two stored cats give two equal lines.
    EXPECT_EQ(none.Texts(), (std::vector<std::string>{"type not found: Old.Cat", "type not found: Old.Cat"}));

    Reports r;
    int calls = 0;
    // Called once for each object of the unknown class. It returns the new object together with
    // its type description, which tells the reader where the members go.
    r.options.typeFactory = [&](const std::string& name) -> base::ObjectRef {
      EXPECT_EQ(name, "Old.Cat");
      // The first cat is refused. Its stored members must still be consumed, or the second one
      // would not read correctly as "Kit" with 5 lives.
      if (calls++ == 0) return {};
      return {std::make_shared<Cat>(), &base::TypeOf<Cat>()};
    };
    z = ReadAs<std::shared_ptr<Zoo>>(image, r.Opt());
    ASSERT_TRUE(z && z->animals && z->animals->size() == 2);
    EXPECT_EQ((*z->animals)[0], nullptr);
    auto cat = std::dynamic_pointer_cast<Cat>((*z->animals)[1]);
    ASSERT_TRUE(cat);
    // The members stored under the old class name are matched by their names to those of the
    // object the factory supplied.
    EXPECT_EQ(cat->name, "Kit");
    EXPECT_EQ(cat->lives, 5);
    EXPECT_TRUE(r.Texts().empty());
  }
}

TEST_F(TbsdTest, Tbsd_Read_HeaderReportsAndLog) {
  const base::Bytes good = Write(FullSample());
  base::Bytes magic = good;
  magic[3] = 'X';
  base::Bytes version = good;
  version[4] = 0;
  // Seven bytes are too few to count as this format at all. A ten-byte start with a valid
  // signature is reported differently, as an unexpected end of data.
  const base::Bytes tiny(good.begin(), good.begin() + 7);
  struct Case {
    const base::Bytes* image;
    const char* report;
  } cases[] = {{&magic, "unsupported format"},
               {&tiny, "unsupported format"},
               {&version, "unsupported version 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // One result, one logged line, nothing thrown: the caller checks the result and is done.
    base::LogCapture log;
    const auto read = BinarySerializer::Deserialize<std::shared_ptr<Sample>>(*c.image);
    ASSERT_FALSE(read.ok());
    // The returned error carries the serializer's name in front, and the logged line is the same
    // text.
    EXPECT_EQ(read.error(), std::string("BinarySerializer: ") + c.report);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, base::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, read.error());
  }
  {  // Null bytes: null, nothing reported or logged.
    base::LogCapture log;
    // No bytes at all is a valid null, unlike the seven-byte image above, which is an error.
    const auto read = BinarySerializer::Deserialize<std::shared_ptr<Sample>>(base::ByteSpan());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, nullptr);
    EXPECT_TRUE(log.Lines().empty());
  }
  // A damaged compressed body.
  base::Bytes broken = *BinarySerializer::Serialize(FullSample());
  // Offset 20 lies past the 14-byte header, so the signature and version stay valid and the
  // failure arises in the compressed data. Cutting two bytes also damages the checksum at the end
  // of the zlib stream.
  broken[20] ^= 0xFF;
  broken.resize(broken.size() - 2);
  Reports r;
  EXPECT_EQ(ReadAs<std::shared_ptr<Sample>>(broken, r.Opt()), nullptr);
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"unable to decompress data"});
}

// Tolerated problems are logged one line each up to a limit, then counted in one more line, so
// that an image of a million misfits cannot flood the log; the read still gives its value.
TEST_F(TbsdTest, Tbsd_Read_ReportsAreCappedPerRead) {
  BodyBuilder b;
  // A hundred ints in a list of strings give a hundred misfits, one for each element.
  b.Types({}).Pool({}).List(100);
  for (int i = 0; i < 100; ++i) b.Int(i);
  Reports r;
  const auto read = BinarySerializer::Deserialize<base::NullableList<std::string>>(b.Image());
  ASSERT_TRUE(read.ok());
  // The cap limits the reports only; every element still takes its place in the list.
  EXPECT_EQ((*read)->size(), 100u);
  const auto texts = r.Texts();
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(BinarySerializer::kMaxReports) + 1);
  EXPECT_EQ(texts[0], "Invalid cast: Int32 to String in list");
  // The closing line counts what was left out, so the lines and this number together account for
  // all 100 misfits.
  EXPECT_EQ(texts.back(), std::to_string(100 - BinarySerializer::kMaxReports) + " more reports of this read left out");
}

// An image ends with its body: bytes after it (a decrypted file's zero padding, a longer
// buffer) are never read, whatever the compression.
TEST_F(TbsdTest, Tbsd_Read_BytesAfterTheImageAreNeverRead) {
  const auto original = FullSample();
  for (Compression c : {Compression::None, Compression::Zlib, Compression::Deflate}) {
    SCOPED_TRACE(static_cast<int>(c));
    SerializeOptions o;
    o.compression = c;
    // Tries zeros and other bytes, since leftover zeros alone could be mistaken for harmless
    // padding.
    for (const base::Bytes& tail : {base::Bytes(31, 0), base::Bytes{0xAB, 0xCD, 0xEF}}) {
      // Written afresh for each tail, because the next line changes the image.
      base::Bytes image = *BinarySerializer::Serialize(original, &o);
      image.insert(image.end(), tail.begin(), tail.end());
      Reports r;
      const auto back = ReadAs<std::shared_ptr<Sample>>(image, r.Opt());
      ASSERT_TRUE(back);
      ExpectSameSample(*original, *back);
      EXPECT_TRUE(r.Texts().empty());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Reading: malformed bodies fail the whole read

base::Bytes Nested(int depth) {
  // Builds lists inside each other, each with a single element, and a null in the innermost. Every
  // level costs only five bytes, a tag and a count, so a small image can nest very deeply.
  BodyBuilder b;
  b.Types({}).Pool({});
  for (int i = 0; i < depth; ++i) b.List(1);
  b.Null();
  return b.Image();
}

// Each row names the failure it expects, so that a row cannot pass because an earlier field
// already failed; the typed and the untyped reading fail alike, with that one logged line.
TEST_F(TbsdTest, Tbsd_Read_MalformedBodies) {
  struct Case {
    const char* what;
    base::Bytes image;
    const char* failure;     // fragment of the failure's message
    // False for the unknown enum name: without a target class the text is merely a string, so the
    // untyped reading has nothing to object to.
    bool untypedToo = true;  // whether the untyped reading fails as well
  };
  // Counts are tested both negative and larger than the remaining bytes can hold. The tag rows
  // stop early on purpose: 248 announces a four-byte int and gets one byte, 250 announces a text
  // of nine and gets one. Index 1 is outside a pool of one because indexes start at 0.
  const std::vector<Case> cases = {
      {"ends inside the type table", BodyBuilder().Raw32(1).Image(), "unexpected end of data"},
      {"negative type count", BodyBuilder().Raw32(-1).Image(), "negative count -1"},
      {"pool count beyond the bytes", BodyBuilder().Types({}).Raw32(1000000).Image(), "unexpected end of data"},
      {"negative list count", BodyBuilder().Types({}).Pool({}).List(-5).Image(), "negative count -5"},
      {"list count beyond the bytes", BodyBuilder().Types({}).Pool({}).List(0x7FFFFFFF).Image(), "unexpected end of data"},
      {"dictionary count beyond the bytes", BodyBuilder().Types({}).Pool({}).Dict(3).Null().Null().Image(),
       "unexpected end of data"},
      {"ends inside an int", BodyBuilder().Types({}).Pool({}).Byte(248).Byte(1).Image(), "unexpected end of data"},
      {"text longer than the body", BodyBuilder().Types({}).Pool({}).Byte(250).Byte(9).Byte('a').Image(),
       "unexpected end of data"},
      {"7-bit length of six bytes",
       BodyBuilder().Types({}).Pool({}).Byte(250).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x7F).Image(),
       "bad 7-bit length"},
      {"pool index outside the pool", BodyBuilder().Types({}).Pool({"a"}).Byte(251).Byte(1).Image(),
       "pool index 1 outside a pool of 1"},
      {"enum name that names no member", OneMember("mood", [](auto& b) { b.Text("Furious"); }),
       "\"Furious\" is not a member of Corvanta.Tests.Mood", false},
      {"object members missing",
       BodyBuilder().Types({{"Corvanta.Tests.Sample", {"name", "count"}}}).Pool({}).Byte(0).Null().Image(),
       "unexpected end of data"},
      {"nesting beyond the limit", Nested(BinarySerializer::kMaxDepth + 1), "nesting deeper than 1000"},
      {"version 2 header cut short", base::Bytes{'T', 'B', 'S', 'D', 2, 0, 0, 0, 0, 0}, "unexpected end of data"},
      {"more than 127 types", BodyBuilder().Raw32(128).Image(), "unimplemented extended types 128 > 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Reports r;
      const auto typed = BinarySerializer::Deserialize<std::shared_ptr<Sample>>(c.image);
      ASSERT_FALSE(typed.ok());
      EXPECT_NE(typed.error().find(c.failure), std::string::npos) << typed.error();
      ASSERT_FALSE(r.Texts().empty());  // the failure is logged last (a misfit may come first)
      // Skips the 18 characters of "BinarySerializer: ", which the returned error has and the
      // collected report lacks.
      EXPECT_EQ(r.Texts().back(), typed.error().substr(18));
    }
    if (c.untypedToo) {
      Reports r;
      const auto untyped = BinarySerializer::Deserialize(c.image);
      ASSERT_FALSE(untyped.ok());
      EXPECT_NE(untyped.error().find(c.failure), std::string::npos) << untyped.error();
      // Exactly one line here: with no target type there are no misfits that could be reported
      // before the failure.
      EXPECT_EQ(r.Texts().size(), 1u);
    }
  }
  // Just inside the limit reads.
  EXPECT_TRUE(BinarySerializer::Deserialize(Nested(BinarySerializer::kMaxDepth)).ok());
}

// A small image cannot make the reader build far more than its size: here a 1 MiB pooled
// string referenced 200,000 times (200 GB if every reference were copied) fails once the read
// budget is spent, while an image that repeats it a few times still reads. The untyped reading
// shares the pooled string, so it reads the hostile image too, at the cost of its references.
TEST_F(TbsdTest, Tbsd_Read_ExpansionBeyondTheBudgetFails) {
  const std::string big(1 << 20, 'x');
  // Each reference is a tag and a one-byte index. With 200,000 of them the image is about 1.4 MB,
  // yet copying the text for each would take close to 200 GB.
  auto image = [&](int references) {
    BodyBuilder b;
    b.Types({}).Pool({big}).List(references);
    for (int i = 0; i < references; ++i) b.Byte(251).Byte(0);
    return b.Image();
  };
  const base::Bytes hostile = image(200000);
  Reports r;
  const auto typed = BinarySerializer::Deserialize<base::NullableList<base::NullableString>>(hostile);
  ASSERT_FALSE(typed.ok());
  EXPECT_NE(typed.error().find("beyond its read budget"), std::string::npos) << typed.error();
  const auto untyped = BinarySerializer::Deserialize(hostile);
  ASSERT_TRUE(untyped.ok()) << untyped.error();
  ASSERT_EQ(untyped->AsList()->size(), 200000u);
  EXPECT_EQ((*untyped->AsList())[199999].AsString(), (*untyped->AsList())[0].AsString());  // one string

  // Eight references mean eight copies of 1 MiB, more than the image's own size but within the
  // budget.
  const base::Bytes fine = image(8);
  auto list = ReadAs<base::NullableList<base::NullableString>>(fine);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 8u);
  EXPECT_EQ((*list)[7], big);
}

// ---------------------------------------------------------------------------------------------
// Untyped reading

TEST_F(TbsdTest, Tbsd_Read_Untyped) {
  auto s = FullSample();
  // Leaves a single entry; key order is checked on the numbers dictionary instead.
  s->vars = base::OrderedMap<std::string, std::string>{{"k", "v"}};
  const TbsdValue v = ReadUntyped(Write(s));
  const Player::TbsdObject* o = v.AsObject();
  ASSERT_TRUE(o);
  std::vector<std::string> keys;
  for (const auto& [k, _] : *o) keys.push_back(k);
  // The class name comes first under "$type", followed by the members in alphabetical order.
  EXPECT_EQ(keys, (std::vector<std::string>{"$type", "child", "count", "flag", "mood", "name",
                                            "numbers", "ratio", "tags", "vars"}));
  EXPECT_EQ(v.TypeName(), "Corvanta.Tests.Sample");
  EXPECT_EQ(*v.Member("count")->AsInt(), -7);
  // Without a class to convert to, flags and enums appear as the ints they are stored as: true is
  // 1 and Sleepy is 2.
  EXPECT_EQ(*v.Member("flag")->AsInt(), 1);
  EXPECT_EQ(*v.Member("mood")->AsInt(), 2);
  EXPECT_EQ(*v.Member("ratio")->AsFloat(), 0.25f);
  EXPECT_EQ(v.Member("child")->TypeName(), "Corvanta.Tests.Sample");
  // A stored null is a present member whose value is null, so asking for it still gives something
  // to dereference.
  EXPECT_TRUE(v.Member("child")->Member("child")->IsNull());
  const Player::TbsdDict* numbers = v.Member("numbers")->AsDictionary();
  ASSERT_TRUE(numbers && numbers->size() == 2);
  // Key 3 comes before -1, the order in which they were inserted, not sorted order.
  EXPECT_EQ(*(*numbers)[0].first.AsInt(), 3);
  EXPECT_EQ(*(*numbers)[1].second.AsString(), "minus");

  // In the untyped form a later key replaces an earlier one in its place.
  const base::Bytes dup =
      BodyBuilder().Types({}).Pool({}).Dict(3).Int(1).Text("a").Float(1).Text("b").Int(1).Text("c").Image();
  const TbsdValue d = ReadUntyped(dup);
  ASSERT_TRUE(d.AsDictionary());
  // The int 1 and the float 1 are different keys, so three stored pairs become two: the int key
  // with "c" in first place, and the float key with "b".
  ASSERT_EQ(d.AsDictionary()->size(), 2u);
  EXPECT_EQ(*(*d.AsDictionary())[0].second.AsString(), "c");
  EXPECT_EQ(*(*d.AsDictionary())[1].first.AsFloat(), 1.0f);

  // A member name stored twice (or named "$type") is one key of the map: the later value, in
  // the first place.
  const base::Bytes repeated = BodyBuilder()
                                   .Types({{"T", {"a", "b", "a"}}, {"U", {"$type", "x"}}})
                                   .Pool({})
                                   .List(2)
                                   .Byte(0).Int(1).Int(2).Int(3)
                                   .Byte(1).Text("forged").Int(4)
                                   .Image();
  const TbsdValue r = ReadUntyped(repeated);
  ASSERT_TRUE(r.AsList() && r.AsList()->size() == 2);
  const Player::TbsdObject* t = (*r.AsList())[0].AsObject();
  // Three entries: "$type", "a" and "b". The second "a" overwrote 1 with 3 and kept the place
  // ahead of "b".
  ASSERT_TRUE(t && t->size() == 3);
  EXPECT_EQ(t->Key(1), "a");
  EXPECT_EQ(*t->Value(1).AsInt(), 3);
  EXPECT_EQ(*t->Value(2).AsInt(), 2);
  const TbsdValue& u = (*r.AsList())[1];
  // A member stored as "$type" replaces the class name from the table, so TypeName of an untyped
  // object is only what the image says and need not match the table entry "U".
  EXPECT_EQ(u.TypeName(), "forged");
  EXPECT_EQ(u.AsObject()->size(), 2u);
}

}  // namespace Corvanta::Tests
