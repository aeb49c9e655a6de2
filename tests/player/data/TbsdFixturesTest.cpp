// The binary object format against images written by tools/tbsd.py (an independent writer):
// the worked Jump example byte for byte, and the reader's edge cases as one table; the drama
// records and the loaders' type-name fallbacks.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "base/Guid.h"
#include "player/data/BinarySerializer.h"
#include "player/model/DramaData.h"
#include "player/data/DramaDataLoader.h"
#include "player/data/ResourceCipher.h"
#include "player/model/Scene2DData.h"
#include "support/TbsdTestUtil.h"
#include "player/model/commands/UnknownCommand.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/Jump.h"
#include "player/model/commands/UI/Text.h"

namespace Corvanta::Tests {

using Player::BinarySerializer;
using Player::Chapter;
using Player::Command;
using Player::Compression;
using Player::Drama::DramaData;
using Player::Drama::DramaDataLoader;
using Player::Drama::Scene2DData;
using Player::Drama::UnknownCommand;
namespace Commands = Player::Commands;

// Type registration runs again before every test in this fixture, so RegisterTypes must bear being
// called many times in one process. Without it a stored class name has nothing to resolve to, and
// reads end in "type not found" reports.
class TbsdFixtures : public ::testing::Test {
 protected:
  void SetUp() override { DramaDataLoader::RegisterTypes(); }
};

// The cast gives null both for a null entry and for a command of another class, so callers assert
// the result before they use it. The pointer returned shares ownership with the list it came from.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<Command>& c) {
  return std::dynamic_pointer_cast<T>(c);
}

TEST_F(TbsdFixtures, Tbsd_WorkedExample) {
  auto jump = std::make_shared<Commands::Jump>();
  jump->id = "x";
  // Equal values for id and nextID make the example cover one string used by two members.
  jump->nextID = "x";
  jump->startTime = 0.5f;
  Player::SerializeOptions o;
  // Without compression the image depends on the format alone. Two deflate encoders may give
  // different streams for the same body, and the comparison with the independent writer's file
  // below would then mean nothing.
  o.compression = Compression::None;
  // The object goes in as a pointer to the base Command, yet the expected body names Jump: the
  // stored class must come from the object itself and not from the static type of the argument.
  const auto image = BinarySerializer::Serialize(std::shared_ptr<Command>(jump), &o);
  ASSERT_TRUE(image);
  base::Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x1D};
  for (char c : std::string("Corvanta.Player.Commands.Jump")) expected.push_back(static_cast<std::uint8_t>(c));
  const base::Bytes rest = {0x03, 0x02, 0x69, 0x64, 0x06, 0x6E, 0x65, 0x78, 0x74, 0x49, 0x44,
                            0x09, 0x73, 0x74, 0x61, 0x72, 0x74, 0x54, 0x69, 0x6D, 0x65,
                            0x01, 0x00, 0x00, 0x00, 0x01, 0x78,
                            0x00, 0xFB, 0x00, 0xFB, 0x00, 0xF9, 0x00, 0x00, 0x00, 0x3F};
  expected.insert(expected.end(), rest.begin(), rest.end());
  // Checks the expectation before it is used: 5 bytes, the 29 characters of the class name and 37
  // more make 71. A slip in the table shows up here and not as a puzzling difference in the body.
  ASSERT_EQ(expected.size(), 71u);
  EXPECT_EQ(BodyOf(*image), expected);
  // The independent writer gives the same image, header included.
  EXPECT_EQ(*image, ReadFixture("jump_example.tbsd"));
}

// The chapter of chapter_zlib.tbsd and its variants: c1 with states s1 (Jump j1 to s2 at
// 0.25) and s2 (no commands).
void ExpectSimpleChapter(const std::shared_ptr<Chapter>& c) {
  // An ASSERT in a helper returns from the helper only. The calling test carries on, so the lines
  // after a call must not rely on the chapter being there.
  ASSERT_TRUE(c);
  EXPECT_EQ(c->id, "c1");
  ASSERT_TRUE(c->states && c->states->size() == 2);
  const auto& s1 = *(*c->states)[0];
  EXPECT_EQ(s1.id, "s1");
  ASSERT_TRUE(s1.commands && s1.commands->size() == 1);
  auto j = As<Commands::Jump>((*s1.commands)[0]);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->id, "j1");
  EXPECT_EQ(j->nextID, "s2");
  // 0.25 has an exact binary form, as do the other start times compared in this file, so plain
  // equality holds and no tolerance is needed.
  EXPECT_EQ(j->startTime, 0.25f);
  EXPECT_EQ((*c->states)[1]->id, "s2");
  // The list must be present and empty. A null list would not compare equal to an empty vector, so
  // the two states stay distinct after a read.
  EXPECT_EQ((*c->states)[1]->commands, std::vector<std::shared_ptr<Command>>{});
}

// One expected manifest serves enum_landscape.tbsd, read with the registered names, and
// legacy_drama.tbsd, read through a type factory. Both have to give the same object, so a change
// to one fixture's content must be made in the other as well.
void ExpectDrama(const std::shared_ptr<DramaData>& d, DramaData::Orientation orientation) {
  ASSERT_TRUE(d);
  EXPECT_EQ(d->id, "drama-1");
  EXPECT_EQ(d->package, "demo");
  EXPECT_EQ(d->lang, "en");
  EXPECT_EQ(d->defaultPlayerName, "Ann");
  EXPECT_EQ(d->orientation, orientation);
  ASSERT_TRUE(d->episodes && d->episodes->size() == 1);
  const auto& ep = *(*d->episodes)[0];
  EXPECT_EQ(ep.id, "episode-1");
  EXPECT_EQ(ep.name, "First");
  EXPECT_EQ(ep.thumbnail, "ep1.png");
  ASSERT_TRUE(ep.chapters && ep.chapters->size() == 2);
  const auto& ch = *(*ep.chapters)[1];
  EXPECT_EQ(ch.id, "chapter-2");
  EXPECT_EQ(ch.path, "c2/chapter.bin");
  // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // commas in the initializer would otherwise split the macro's arguments.
  EXPECT_EQ(ch.modules, (base::OrderedMap<std::string, std::string>{{"Scene2D", "c2/scene.bin"}}));
  EXPECT_EQ(ch.assets, (std::vector<std::string>{"bg/room.png", "bgm/theme.ogg"}));
}

// The size is a parameter because the fixtures differ there: float_into_int.tbsd must give 2 by -2
// and legacy_scene.tbsd 1080 by 1920. Negative sizes pass through the reader unchanged in sign.
// Layer and description are the same in both.
void ExpectScene(const std::shared_ptr<Scene2DData>& s, int width, int height) {
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, width);
  EXPECT_EQ(s->height, height);
  ASSERT_TRUE(s->layers && s->layers->size() == 1);
  EXPECT_EQ((*s->layers)[0]->name, "back");
  EXPECT_EQ((*s->layers)[0]->influence, 0.5f);
  ASSERT_TRUE(s->descriptions && s->descriptions->size() == 1);
  EXPECT_EQ((*s->descriptions)[0]->id, "hero");
}

TEST_F(TbsdFixtures, Tbsd_EdgeCases) {
  using Orientation = DramaData::Orientation;
  // One row of the table. The value and the reports are checked separately, since a read may give
  // a usable object and still report a problem, as dictionary.tbsd and unknown_class.tbsd do. An
  // empty report list is a claim too: the read has to be silent.
  struct Case {
    const char* fixture;
    // Reads the image with `options` and checks the result.
    std::function<void(const base::Bytes&, const Player::DeserializeOptions*)> read;
    // Everything the reader logs, in order: tolerated problems, and the failure of a read that
    // fails as a whole (then the value read is null).
    std::vector<std::string> reports;
  };
  // Shared by the images that wrap the same chapter differently: zlib, raw deflate, version 1 and
  // a checksum that does not match. All four must read alike and without a report, so a mismatched
  // checksum alone does not stop a read.
  auto chapter = [](const base::Bytes& b, const Player::DeserializeOptions* o) {
    ExpectSimpleChapter(ReadAs<std::shared_ptr<Chapter>>(b, o));
  };
  // Null has two meanings here, and only the reports column tells them apart: a failed read leaves
  // its message, while null_root.tbsd stores a null and must leave none.
  auto noChapter = [](const base::Bytes& b, const Player::DeserializeOptions* o) {
    EXPECT_EQ(ReadAs<std::shared_ptr<Chapter>>(b, o), nullptr);
  };
  // An enum name that the enum lacks fails the read as a whole; the drama does not come back with
  // a default orientation.
  auto noDrama = [](const base::Bytes& b, const Player::DeserializeOptions* o) {
    EXPECT_EQ(ReadAs<std::shared_ptr<DramaData>>(b, o), nullptr);
  };
  // Builds a reader for one orientation. The value is captured by copy because the returned
  // function is stored in the table and runs long after this call has ended.
  auto drama = [](Orientation want) {
    return [want](const base::Bytes& b, const Player::DeserializeOptions* o) {
      ExpectDrama(ReadAs<std::shared_ptr<DramaData>>(b, o), want);
    };
  };
  // Rows are independent and may come in any order. A fixture may appear twice, as
  // mixed_commands.tbsd does to compare a plain read with the chapter loader.
  const std::vector<Case> cases = {
      {"chapter_zlib.tbsd", chapter, {}},
      {"chapter_deflate.tbsd", chapter, {}},
      {"version1.tbsd", chapter, {}},
      {"wrong_crc.tbsd", chapter, {}},
      {"wrong_magic.tbsd", noChapter, {"unsupported format"}},
      {"short.tbsd", noChapter, {"unsupported format"}},
      {"version3.tbsd", noChapter, {"unsupported version 3"}},
      {"compression7.tbsd", noChapter, {"unsupported compression 7"}},
      {"types128.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         EXPECT_TRUE(ReadUntyped(b, o).IsNull());
       },
       {"unimplemented extended types 128 > 127\n"}},
      {"truncated.tbsd", noChapter, {"unexpected end of data"}},
      {"enum_landscape.tbsd", drama(Orientation::Landscape), {}},
      {"enum_unknown_name.tbsd", noDrama,
       {"\"sideways\" is not a member of Corvanta.Player.Drama.DramaData+Orientation"}},
      {"unknown_member.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         auto j = As<Commands::Jump>(ReadAs<std::shared_ptr<Command>>(b, o));
         ASSERT_TRUE(j);
         // The members the class does have are still filled in, before and after whatever the
         // reader passes over, and nothing is reported for the one it does not know.
         EXPECT_EQ(j->id, "j1");
         EXPECT_EQ(j->startTime, 1.5f);
         EXPECT_EQ(j->nextID, std::nullopt);  // not in the image: the constructor's default
       },
       {}},
      {"unknown_class.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         auto s = ReadAs<std::shared_ptr<Chapter::CommandState>>(b, o);
         // The unknown object leaves a null in its place and the list keeps its length of 3. That
         // j2 comes out whole after it shows that the reader consumed the members of the unknown
         // object and stayed in step with the data.
         ASSERT_TRUE(s && s->commands && s->commands->size() == 3);
         EXPECT_EQ((*s->commands)[0]->id, "j1");
         EXPECT_EQ((*s->commands)[1], nullptr);
         EXPECT_EQ((*s->commands)[2]->id, "j2");
         EXPECT_EQ((*s->commands)[2]->startTime, 1.0f);
       },
       {"type not found: Corvanta.Tests.Gone"}},
      {"float_into_int.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         ExpectScene(ReadAs<std::shared_ptr<Scene2DData>>(b, o), 2, -2);
       },
       {}},
      {"floats_into_ints.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         // The result holds both ends of the int range. In C++ a plain cast of a float beyond that
         // range is undefined, so the conversion has to bound the value first. None of these
         // conversions is reported.
         EXPECT_EQ(ReadAs<base::NullableList<std::int32_t>>(b, o),
                   (std::vector<std::int32_t>{2, -2, 0, INT_MAX, INT_MIN, 7}));
       },
       {}},
      {"ints_into_bools.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         EXPECT_EQ(ReadAs<base::NullableList<bool>>(b, o),
                   (std::vector<bool>{false, false, true, true}));
       },
       {}},
      {"nested_lists.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         using Inner = base::NullableList<std::string>;
         // The last two entries differ from an empty list in opposite ways: the second entry is an
         // empty list, the fourth no list at all, and the reader must keep them apart.
         EXPECT_EQ(ReadAs<base::NullableList<Inner>>(b, o),
                   (std::vector<Inner>{std::vector<std::string>{"a", "b"}, std::vector<std::string>{},
                                       std::vector<std::string>{"c"}, std::nullopt}));
       },
       {}},
      {"mixed_commands.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         // Without the chapter loader's factory the unknown command is left null.
         auto c = ReadAs<std::shared_ptr<Chapter>>(b, o);
         ASSERT_TRUE(c && c->states && (*c->states)[0]->commands);
         const auto& cmds = *(*c->states)[0]->commands;
         ASSERT_EQ(cmds.size(), 4u);
         EXPECT_EQ(cmds[2], nullptr);
         EXPECT_TRUE(As<Commands::UI::Text>(cmds[0]));
       },
       {"type not found: Corvanta.Player.Commands.Teleport"}},
      {"mixed_commands.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions*) {
         // Through the chapter loader the unknown command keeps its place, id and start time.
         auto c = DramaDataLoader::LoadChapter(b);
         ASSERT_TRUE(c && c->states && (*c->states)[0]->commands);
         const auto& cmds = *(*c->states)[0]->commands;
         ASSERT_EQ(cmds.size(), 4u);
         auto unknown = As<UnknownCommand>(cmds[2]);
         ASSERT_TRUE(unknown);
         EXPECT_EQ(unknown->id, "t1");
         EXPECT_EQ(unknown->startTime, 2.5f);
         // The jump stands after the unknown command, so it is found only if the unknown one's
         // data was read to its end.
         EXPECT_TRUE(As<Commands::Jump>(cmds[3]));
       },
       {}},
      {"pool256.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         auto l = ReadAs<base::NullableList<std::string>>(b, o);
         // The spots checked fit a list that climbs from w000 to w255 and then comes back down:
         // index 256 + k holds w(255 - k), so 256 gives w255 and 511 gives w000. The two
         // neighbours at 255 and 256 are where the direction turns.
         ASSERT_TRUE(l && l->size() == 512);
         EXPECT_EQ((*l)[255], "w255");
         EXPECT_EQ((*l)[256], "w255");
         EXPECT_EQ((*l)[511], "w000");
       },
       {}},
      {"pool65536.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         EXPECT_EQ(ReadAs<base::NullableList<std::string>>(b, o),
                   (std::vector<std::string>{"first", "last", "second", "inline"}));
       },
       {}},
      {"dictionary.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         // A repeated key fails to add: the first value stays.
         EXPECT_EQ((ReadAs<base::NullableDict<std::string, std::string>>(b, o)),
                   (base::OrderedMap<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
       },
       {"Invalid cast: String to String in dictionary"}},
      {"int_dictionary.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         EXPECT_EQ((ReadAs<base::NullableDict<std::int32_t, std::string>>(b, o)),
                   (base::OrderedMap<std::int32_t, std::string>{{1, "one"}, {2, "two"}}));
       },
       {}},
      {"null_root.tbsd", noChapter, {}},
      {"types127.tbsd",
       [](const base::Bytes& b, const Player::DeserializeOptions* o) {
         // Pairs with types128.tbsd: 127 types are read and 128 are refused, so the two rows hold
         // the limit from both sides.
         auto v = ReadUntyped(b, o);
         ASSERT_TRUE(v.AsList());
         EXPECT_EQ(v.AsList()->size(), 127u);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const base::Bytes image = ReadFixture(c.fixture);
    // An empty image is also read as null, so without this check an empty fixture could pass for a
    // proper refusal. A failure here ends the whole table, not just the row.
    ASSERT_FALSE(image.empty());
    // Made anew for each row, so one row's reports cannot count towards the next. It has to
    // outlive the read, because the options from Opt() deliver their reports to it.
    Reports r;
    c.read(image, r.Opt());
    EXPECT_EQ(r.Texts(), c.reports);
  }
}

// Reads the same image as two rows of the table, but checks the fields of all four commands. The
// unknown one comes third, so the jump's 3.0 also proves that reading went on at the right byte.
TEST_F(TbsdFixtures, Tbsd_Loader_UnknownCommandKeepsItsPlace) {
  const auto c = DramaDataLoader::LoadChapter(ReadFixture("mixed_commands.tbsd"));
  ASSERT_TRUE(c && c->states && c->states->size() == 1);
  const auto& cmds = *(*c->states)[0]->commands;
  ASSERT_EQ(cmds.size(), 4u);
  auto text = As<Commands::UI::Text>(cmds[0]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->speaker, "Ann");
  EXPECT_EQ(text->text, "Hello");
  EXPECT_TRUE(text->disableTyping);
  auto expr = As<Commands::Expression>(cmds[1]);
  ASSERT_TRUE(expr);
  EXPECT_EQ(expr->expression, "n = n + 1");
  auto unknown = As<UnknownCommand>(cmds[2]);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->id, "t1");
  EXPECT_EQ(unknown->startTime, 2.5f);
  auto jump = As<Commands::Jump>(cmds[3]);
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->startTime, 3.0f);
}

TEST_F(TbsdFixtures, Tbsd_Loader_LegacyNames) {
  // The chapter reader's factory makes the drama classes for their legacy names.
  Player::DeserializeOptions o;
  // The factory is handed a stored class name and returns an object for it, or an empty one when
  // it does not know the name. The options keep only this pointer, and the test swaps it further
  // down, so the order of the reads matters.
  o.typeFactory = &DramaDataLoader::ChapterTypeFactory;
  ExpectDrama(ReadAs<std::shared_ptr<DramaData>>(
                  ReadFixture("legacy_drama.tbsd"), &o),
              DramaData::Orientation::Landscape);
  ExpectScene(DramaDataLoader::LoadScene2DData(ReadFixture("legacy_scene.tbsd")), 1080, 1920);
  // The scene data reader knows only the scene data's legacy name.
  o.typeFactory = &DramaDataLoader::Scene2DTypeFactory;
  // The same image that was read in full above now gives null: with the other factory the root's
  // own class cannot be made, and there is nothing left to hold its members.
  EXPECT_EQ(ReadAs<std::shared_ptr<DramaData>>(
                ReadFixture("legacy_drama.tbsd"), &o),
            nullptr);
  // Only command names fall back to UnknownCommand.
  EXPECT_FALSE(DramaDataLoader::ChapterTypeFactory("Corvanta.Player.Scene2D.Gone"));
  EXPECT_TRUE(base::ObjectCast<UnknownCommand>(
      DramaDataLoader::ChapterTypeFactory("Corvanta.Player.Commands.UI.Gone")));
}

// In the body below each Byte picks a class by its index in Types, and the member values follow in
// the order listed there. For the scene that is descriptions (three objects), height 20, layers
// null, width 10; exchanging the two Int calls would exchange height and width.
TEST_F(TbsdFixtures, Tbsd_Loader_UnknownNodeDescriptionIsANullEntry) {
  // Only command classes fall back to a stand-in; an unknown scene object becomes null where
  // it stands and the objects around it are read as usual.
  const base::Bytes image =
      BodyBuilder()
          .Types({{"Corvanta.Player.Drama.Scene2DData", {"descriptions", "height", "layers", "width"}},
                  {"Corvanta.Player.Scene2D.NodeDescription", {"id"}},
                  {"Corvanta.Player.Scene2D.Hologram", {"id", "frames"}}})
          .Pool({})
          .Byte(0)
          .List(3)
          .Byte(1).Text("hero")
          .Byte(2).Text("ghost").List(1).Text("f1")
          .Byte(1).Text("tail")
          .Int(20)
          .Null()
          .Int(10)
          .Image();
  const auto scene = DramaDataLoader::LoadScene2DData(image);
  ASSERT_TRUE(scene && scene->descriptions);
  // Both sizes are stored after the unknown object. They come out right only if its text and its
  // one-entry list "f1" were read past exactly.
  EXPECT_EQ(scene->width, 10);
  EXPECT_EQ(scene->height, 20);
  const auto& d = *scene->descriptions;
  ASSERT_EQ(d.size(), 3u);
  ASSERT_TRUE(d[0] && d[2]);
  EXPECT_EQ(d[0]->id, "hero");
  EXPECT_EQ(d[1], nullptr);
  EXPECT_EQ(d[2]->id, "tail");
}

TEST_F(TbsdFixtures, Tbsd_Loader_ReadsDecryptedCacheFiles) {
  // A locally encrypted cache file decrypts to the image plus its zero padding.
  const std::string key(32, 'k');
  // Both compressions are tried because the reader must stop at the end of either kind of stream
  // and ignore the zeros behind it.
  for (const char* fixture : {"chapter_zlib.tbsd", "chapter_deflate.tbsd"}) {
    SCOPED_TRACE(fixture);
    const base::Bytes image = ReadFixture(fixture);
    // The cipher pads to 32 bytes: an image of 70 bytes would grow to 96 and end in 26 zeros. A
    // multiple of 32 would need no padding, and the test would prove nothing.
    ASSERT_NE(image.size() % 32, 0u) << "the fixture must need padding";
    const auto plain = Player::ResourceCipher::Decrypt(*Player::ResourceCipher::Encrypt(image, key), key);
    ASSERT_TRUE(plain);
    ExpectSimpleChapter(DramaDataLoader::LoadChapter(*plain));
  }
}

TEST_F(TbsdFixtures, Tbsd_Loader_FailuresGiveNull) {
  EXPECT_EQ(DramaDataLoader::LoadChapter(base::ByteSpan()), nullptr);
  EXPECT_EQ(DramaDataLoader::LoadChapter(ReadFixture("truncated.tbsd")), nullptr);
  EXPECT_EQ(DramaDataLoader::LoadChapter(ReadFixture("wrong_magic.tbsd")), nullptr);
  // Sound images of the wrong class are refused as well, here and in the next check the other way
  // round.
  EXPECT_EQ(DramaDataLoader::LoadChapter(ReadFixture("enum_landscape.tbsd")), nullptr);  // a drama
  EXPECT_EQ(DramaDataLoader::LoadScene2DData(ReadFixture("chapter_zlib.tbsd")), nullptr);
  // The counterpart to the refusals: an older version still loads, so the loader does not simply
  // return null for whatever is unusual.
  ExpectSimpleChapter(DramaDataLoader::LoadChapter(ReadFixture("version1.tbsd")));
}

TEST_F(TbsdFixtures, Tbsd_DramaRecords) {
  // Fresh records have distinct GUID ids; the rest starts null, Portrait or 0.
  std::set<std::string> ids;
  DramaData d;
  DramaData::Episode e;
  DramaData::Chapter c;
  for (const auto* id : {&d.id, &e.id, &c.id}) {
    ASSERT_TRUE(id->has_value());
    // A GUID in text form has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ((*id)->size(), 36u);
    ids.insert(**id);
  }
  // A set drops duplicates, so a size of 3 means that no two records share an id.
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(d.orientation, DramaData::Orientation::Portrait);
  EXPECT_EQ(d.episodes, std::nullopt);
  EXPECT_EQ(c.modules, std::nullopt);
  Scene2DData s;
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.layers, std::nullopt);

  // Stored names and member order.
  auto names = [](const base::TypeInfo& t) {
    std::vector<std::string> out;
    for (const auto& m : t.Members()) out.push_back(m.name);
    return out;
  };
  // A nested class is joined to its outer class with a plus sign, and this full name is what an
  // image stores. Renaming the class or moving it out of DramaData would need a legacy name for
  // existing images.
  EXPECT_EQ(base::TypeOf<DramaData::Episode>().FullName(), "Corvanta.Player.Drama.DramaData+Episode");
  // Members are listed alphabetically in all four checks. The order is part of the format: values
  // are written in the order of the member list, as the hand-built scene body above shows.
  EXPECT_EQ(names(base::TypeOf<DramaData>()),
            (std::vector<std::string>{"defaultPlayerName", "episodes", "id", "lang", "orientation", "package"}));
  EXPECT_EQ(names(base::TypeOf<DramaData::Chapter>()),
            (std::vector<std::string>{"assets", "id", "modules", "path"}));
  EXPECT_EQ(names(base::TypeOf<Scene2DData>()),
            (std::vector<std::string>{"descriptions", "height", "layers", "width"}));
  EXPECT_EQ(names(base::TypeOf<UnknownCommand>()), (std::vector<std::string>{"id", "startTime"}));

  // A manifest written with enum names reads back.
  auto drama = std::make_shared<DramaData>();
  // Landscape is not the default, so an orientation lost on the way would come back as Portrait
  // and be noticed.
  drama->orientation = DramaData::Orientation::Landscape;
  auto ep = std::make_shared<DramaData::Episode>();
  ep->chapters = std::vector<std::shared_ptr<DramaData::Chapter>>{std::make_shared<DramaData::Chapter>()};
  drama->episodes = std::vector<std::shared_ptr<DramaData::Episode>>{ep};
  Player::SerializeOptions o;
  o.enumsAsStrings = true;
  o.compression = Compression::Deflate;
  const auto back = ReadAs<std::shared_ptr<DramaData>>(
      *BinarySerializer::Serialize(drama, &o));
  ASSERT_TRUE(back && back->episodes);
  EXPECT_EQ(back->orientation, DramaData::Orientation::Landscape);
  // Each new record makes its own GUID, so equal ids can only have come from the image; an id that
  // was not read would differ.
  EXPECT_EQ(back->id, drama->id);
  EXPECT_EQ((*(*back->episodes)[0]->chapters)[0]->id, (*ep->chapters)[0]->id);

  // Read reports name classes without their namespace or outer class.
  Reports r;
  // An Episode is written and a Chapter asked for. The message has just the last part of each
  // name, unlike the enum report in the table, which gives the full one.
  EXPECT_EQ(ReadAs<std::shared_ptr<DramaData::Chapter>>(
                *BinarySerializer::Serialize(ep), r.Opt()),
            nullptr);
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"Invalid cast: Episode to Chapter"});
}

}  // namespace Corvanta::Tests
