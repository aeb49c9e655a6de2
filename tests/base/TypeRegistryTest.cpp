/*
 * Exercises the type registry with a small class family whose static Describe functions list their
 * members. Registering Circle and Square pulls in the types they depend on, and the tests then
 * look up members by name and read or write them through generic values. The registry is global,
 * so the fixture resets it around each test. The remaining tests cover name clashes, references to
 * objects by their dynamic class, and the type descriptions of members.
 */
#include "base/TypeRegistry.h"

#include <gtest/gtest.h>

#include "base/Log.h"

namespace regtest {

// The values have gaps on purpose of the lookup tests: 2 lies inside the range but has no name.
enum class Shade : std::int32_t { Dark = 0, Light = 1, Bright = 5 };
inline constexpr base::EnumEntry kShadeNames[] = {{"Dark", 0}, {"Light", 1}, {"Bright", 5}};
// The argument's value is unused; its type alone selects this overload.
constexpr base::EnumTable DescribeEnum(Shade) { return {"Reg.Test.Shade", kShadeNames}; }

struct Point {
  float x = 0;
  float y = 0;
  static void Describe(base::TypeBuilder<Point>& t) {
    t.Name("Reg.Test.Point");
    t.Field("y", &Point::y).Field("x", &Point::x);
  }
};

class Shape {
 public:
  virtual ~Shape() = default;
  base::NullableString name;
  std::int32_t zOrder = 0;
  // The fields are listed in an order that isn't alphabetical, so declared order and sorted order
  // give different results in the tests.
  static void Describe(base::TypeBuilder<Shape>& t) {
    t.Name("Reg.Test.Shape").Abstract();
    t.Field("zOrder", &Shape::zOrder).Field("name", &Shape::name);
  }
};

// A second base so that the Shape part does not sit at the object's address.
struct Tagged {
  virtual ~Tagged() = default;
  // Not described to the registry. It should still be 7 after the generic writes, which shows that
  // they landed in the Shape part and not here.
  int tag = 7;
};

// Brings together the member kinds the generic walk must handle: a number, an enum, an object held
// by value, a list, a dictionary, an optional and a property.
class Circle : public Tagged, public Shape {
 public:
  float radius = 1;
  Shade shade = Shade::Light;
  Point centre;
  base::NullableList<std::shared_ptr<Shape>> children;
  base::NullableDict<std::string, base::NullableString> labels;
  std::optional<std::int64_t> stamp;

  const base::NullableString& caption() const { return caption_; }
  void caption(base::NullableString v) { caption_ = std::move(v); }

  static void Describe(base::TypeBuilder<Circle>& t) {
    // Only Shape is named as base, so Tagged stays outside the registered hierarchy although it
    // comes first in the object.
    t.Name("Reg.Test.Shape+Circle").Base<Shape>();
    t.Field("radius", &Circle::radius)
        .Field("shade", &Circle::shade)
        .Field("centre", &Circle::centre)
        .Field("children", &Circle::children)
        .Field("labels", &Circle::labels)
        .Field("stamp", &Circle::stamp);
    // The backing field is private, so the registry reaches it through this getter and setter
    // pair.
    t.Property<base::NullableString>(
        "caption", [](const Circle& c) { return c.caption(); },
        [](Circle& c, base::NullableString v) { c.caption(std::move(v)); });
  }

 private:
  base::NullableString caption_;
};

class Square : public Shape {
 public:
  float side = 2;
  static void Describe(base::TypeBuilder<Square>& t) {
    t.Name("Reg.Test.Square").Base<Shape>();
    t.Field("side", &Square::side);
  }
};

// Not registered: walkers see it as its registered base.
class Blob : public Square {};

}  // namespace regtest

using namespace regtest;

namespace {

class TypeRegistryTest : public ::testing::Test {
 protected:
  // Starts from an empty registry so that types left by another test can't change the counts or
  // the name lookups.
  void SetUp() override {
    base::TypeRegistry::Global().Reset();
    base::TypeRegistry::Global().Register<Circle>();
    base::TypeRegistry::Global().Register<Square>();
  }
  void TearDown() override { base::TypeRegistry::Global().Reset(); }
};

std::vector<std::string> Names(const base::TypeInfo& t) {
  std::vector<std::string> out;
  for (const auto& m : t.Members()) out.push_back(m.name);
  return out;
}

TEST_F(TypeRegistryTest, TypeRegistry_StoredOrderSortsFieldsThenPropertiesWithInherited) {
  const base::TypeInfo& c = base::TypeOf<Circle>();
  // Inherited and own fields are sorted together, and properties follow as a group: "caption"
  // comes after "zOrder" although c sorts before z.
  EXPECT_EQ(Names(c), (std::vector<std::string>{"centre", "children", "labels", "name", "radius",
                                                "shade", "stamp", "zOrder", "caption"}));
  std::vector<std::string> declared;
  for (const auto* m : c.DeclaredMembers()) declared.push_back(m->name);
  // Declared order puts the base's members first, then the class's own in the order Describe lists
  // them.
  EXPECT_EQ(declared, (std::vector<std::string>{"zOrder", "name", "radius", "shade", "centre",
                                                "children", "labels", "stamp", "caption"}));
  EXPECT_EQ(c.FindMember("name")->declaringType, &base::TypeOf<Shape>());
  EXPECT_TRUE(c.FindMember("caption")->isProperty);
  // Ordinal: upper case sorts before lower case.
  EXPECT_TRUE(base::MemberNameLess("Zeta", "alpha"));
  EXPECT_TRUE(base::MemberNameLess("nextID", "nextNoID"));
}

TEST_F(TypeRegistryTest, TypeRegistry_LookupByNameTypeAndRegistrationOfBasesAndMembers) {
  auto& r = base::TypeRegistry::Global();
  EXPECT_EQ(r.Find("Reg.Test.Shape+Circle"), &base::TypeOf<Circle>());
  EXPECT_EQ(r.Find<Square>(), &base::TypeOf<Square>());
  // The base and the class of a by-value member were registered along.
  ASSERT_NE(r.Find("Reg.Test.Shape"), nullptr);
  ASSERT_NE(r.Find("Reg.Test.Point"), nullptr);
  EXPECT_EQ(r.Find("Reg.Test.Nope"), nullptr);
  // Circle and Square, plus Shape as their base and Point through the centre member.
  EXPECT_EQ(r.All().size(), 4u);
  EXPECT_TRUE(r.Find("Reg.Test.Shape")->IsAbstract());
  EXPECT_FALSE(base::TypeOf<Circle>().IsAbstract());
  EXPECT_EQ(base::TypeOf<Circle>().Base(), &base::TypeOf<Shape>());

  r.Reset();
  EXPECT_EQ(r.Find("Reg.Test.Shape+Circle"), nullptr);
  EXPECT_TRUE(r.All().empty());
  r.Register<Circle>();
  r.Register<Circle>();  // again: no-op
  // Without Square only Circle, Shape and Point remain, and the second Register adds nothing.
  EXPECT_EQ(r.All().size(), 3u);
}

TEST_F(TypeRegistryTest, TypeRegistry_DuplicateStoredNameIsRefused) {
  // Claims the stored name that Square already holds. The first registration must win, and the
  // clash must show up in the log.
  struct Impostor {
    static void Describe(base::TypeBuilder<Impostor>& t) { t.Name("Reg.Test.Square"); }
  };
  base::LogCapture log;
  base::TypeRegistry::Global().Register<Impostor>();
  EXPECT_TRUE(log.Contains("Reg.Test.Square"));
  EXPECT_EQ(base::TypeRegistry::Global().Find("Reg.Test.Square"), &base::TypeOf<Square>());
}

TEST_F(TypeRegistryTest, TypeRegistry_GenericWalkReadsAndWritesEveryKind) {
  const base::TypeInfo& ct = base::TypeOf<Circle>();
  base::ObjectRef ref = ct.Create();
  ASSERT_TRUE(ref);
  // Passes the address of the whole Circle even for inherited members; the step to the Shape part
  // happens behind Set.
  auto set = [&](const char* name, base::Value v) { return ct.FindMember(name)->Set(ref.ptr.get(), v); };

  EXPECT_TRUE(set("radius", 2.5f));
  EXPECT_TRUE(set("zOrder", std::int32_t{3}));      // inherited, through a non-zero upcast
  EXPECT_TRUE(set("name", "round"));
  // Enums travel as their 32-bit number, so 5 must arrive as Bright.
  EXPECT_TRUE(set("shade", std::int32_t{5}));
  EXPECT_TRUE(set("caption", "cap"));
  EXPECT_TRUE(set("stamp", std::int64_t{1} << 40));
  base::ObjectRef pt = base::TypeOf<Point>().Create();
  base::TypeOf<Point>().FindMember("x")->Set(pt.ptr.get(), 4.0f);
  EXPECT_TRUE(set("centre", pt));
  base::ObjectRef sq = base::TypeOf<Square>().Create();
  EXPECT_TRUE(set("children", base::ValueList{sq, nullptr, ct.Create()}));
  // "b" goes in before "a" so that the check on the first entry below can tell insertion order
  // from sorted order.
  EXPECT_TRUE(set("labels", base::ValueDict{{"b", "1"}, {"a", nullptr}}));

  // Mismatches leave the member as it was.
  EXPECT_FALSE(set("radius", "text"));
  EXPECT_FALSE(set("radius", nullptr));
  // Numbers aren't converted between kinds: a float is refused for an integer member even when it
  // is whole.
  EXPECT_FALSE(set("zOrder", 1.0f));
  EXPECT_FALSE(set("children", base::ValueList{pt}));  // a Point is not a Shape
  EXPECT_FALSE(set("centre", sq));
  EXPECT_FALSE(set("labels", base::ValueList{}));

  // The cast result refers to the same object as ref, so the later write that clears stamp is
  // visible through c.
  auto c = base::ObjectCast<Circle>(ref);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->radius, 2.5f);
  EXPECT_EQ(c->zOrder, 3);
  EXPECT_EQ(c->tag, 7);
  EXPECT_EQ(c->name, "round");
  EXPECT_EQ(c->shade, Shade::Bright);
  EXPECT_EQ(c->caption(), "cap");
  EXPECT_EQ(c->stamp, std::int64_t{1} << 40);
  EXPECT_EQ(c->centre.x, 4.0f);
  ASSERT_TRUE(c->children);
  ASSERT_EQ(c->children->size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<Square>((*c->children)[0]));
  EXPECT_EQ((*c->children)[1], nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<Circle>((*c->children)[2]));
  ASSERT_TRUE(c->labels);
  EXPECT_EQ(c->labels->begin()->first, "b");
  // Find gives a pointer to the stored value, so this shows that the key is present with a null
  // value, which differs from a missing key.
  EXPECT_EQ(*c->labels->Find("a"), std::nullopt);

  // Reading back through the table: the dynamic class of each element is found.
  base::Value kids = ct.FindMember("children")->Get(ref.ptr.get());
  ASSERT_NE(kids.AsList(), nullptr);
  EXPECT_EQ((*kids.AsList())[0].AsObject()->type, &base::TypeOf<Square>());
  EXPECT_TRUE((*kids.AsList())[1].IsNull());
  EXPECT_EQ((*kids.AsList())[2].AsObject()->type, &base::TypeOf<Circle>());
  EXPECT_EQ(*ct.FindMember("zOrder")->Get(ref.ptr.get()).AsInt32(), 3);
  EXPECT_EQ(*ct.FindMember("shade")->Get(ref.ptr.get()).AsInt32(), 5);
  EXPECT_TRUE(ct.FindMember("stamp")->type->nullable);
  // The optional makes the member nullable, so null is accepted here and clears it, while the
  // plain float radius refused it.
  EXPECT_TRUE(set("stamp", nullptr));
  EXPECT_EQ(c->stamp, std::nullopt);
}

TEST_F(TypeRegistryTest, TypeRegistry_UnregisteredDynamicClassIsSeenAsItsRegisteredBase) {
  std::shared_ptr<Shape> blob = std::make_shared<Blob>();
  base::ObjectRef ref = base::MakeRef(blob);
  // Blob derives from Square, yet the result is Shape: the fallback is the class the pointer was
  // declared with, not the nearest registered ancestor.
  EXPECT_EQ(ref.type, &base::TypeOf<Shape>());
  std::shared_ptr<Shape> sq = std::make_shared<Square>();
  EXPECT_EQ(base::MakeRef(sq).type, &base::TypeOf<Square>());
  // A cast to a class the object doesn't have gives null; a cast to its base gives back the same
  // object.
  EXPECT_EQ(base::ObjectCast<Circle>(base::MakeRef(sq)), nullptr);
  EXPECT_EQ(base::ObjectCast<Shape>(base::MakeRef(sq)), sq);
}

TEST_F(TypeRegistryTest, TypeRegistry_TypeDescriptionsAndEnumTables) {
  const base::TypeInfo& ct = base::TypeOf<Circle>();
  const base::TypeDesc* shade = ct.FindMember("shade")->type;
  ASSERT_EQ(shade->kind, base::TypeKind::Enum);
  EXPECT_EQ(shade->Name(), "Reg.Test.Shade");
  EXPECT_EQ(*shade->enumTable->NameOf(5), "Bright");
  // A value without an entry gives a null pointer, so callers must check before they dereference
  // the name.
  EXPECT_EQ(shade->enumTable->NameOf(2), nullptr);
  EXPECT_EQ(shade->enumTable->Find("bright"), std::nullopt);
  // The second argument turns on matching without regard to case; by default "bright" doesn't
  // match "Bright".
  EXPECT_EQ(shade->enumTable->Find("bright", true), 5);

  const base::TypeDesc* kids = ct.FindMember("children")->type;
  EXPECT_EQ(kids->kind, base::TypeKind::List);
  EXPECT_TRUE(kids->nullable);
  EXPECT_EQ(kids->element->ObjectType(), &base::TypeOf<Shape>());
  EXPECT_EQ(kids->Name(), "System.Collections.Generic.List`1[Reg.Test.Shape]");
  const base::TypeDesc* labels = ct.FindMember("labels")->type;
  EXPECT_EQ(labels->kind, base::TypeKind::Dict);
  EXPECT_EQ(labels->key->kind, base::TypeKind::String);
  // Keys are plain strings and can't be null, while the values are NullableString and can.
  EXPECT_FALSE(labels->key->nullable);
  EXPECT_TRUE(labels->element->nullable);
  const base::TypeDesc* centre = ct.FindMember("centre")->type;
  // A member held by value has no null state, unlike the list of shared pointers above.
  EXPECT_TRUE(centre->inlineObject);
  EXPECT_FALSE(centre->nullable);
  EXPECT_EQ(ct.FindMember("radius")->type->Name(), "System.Single");
}

}  // namespace
