// The particle bundle and atlas readers: keys match members whatever their case, unknown keys
// are ignored, absent members stay zero, and anything malformed fails the whole document with
// a message rather than a half-read record.
#include "player/nodes/particles/ParticleJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/nodes/particles/EmitterSetup.h"
#include "ParticleTestSupport.h"

namespace Corvanta::Tests {
namespace {

TEST(Particles_Json, KeysMatchMembersWhateverTheirCaseAndUnknownKeysAreIgnored) {
  std::string error;
  auto bundle = P::ReadBundleData(R"({
    "EMITTERS": [{
      "Id": 4, "NAME": "sparks", "spawnCountmin": 3, "SpawnCountMax": 5, "infinite": true,
      "core": {"TYPE": "ring", "Params": {"Radius": 2.5, "uniform": true}},
      "particleSettings": {"componentid": "dot", "TintStart": 16711680, "tintEnd": 255,
                           "spawn": {"OnComplete": [{"type": 1, "id": 9, "adoptrotation": true}]},
                           "somethingNew": {"deep": [1, 2, 3]}},
      "editorColour": "#ff00ff"
    }],
    "sequences": [{"id": 9, "delay": 0.5, "effects": [{"componentId": "4", "componentType": 2, "DELAY": 1}]}],
    "version": 3
  })", &error);
  // Stops the test here with the reader's own message, since everything below looks inside the
  // bundle.
  ASSERT_TRUE(bundle) << error;
  ASSERT_EQ(bundle->emitters.size(), 1u);
  const P::Emitter& e = bundle->emitters[0];
  EXPECT_EQ(e.id, 4);
  EXPECT_EQ(e.name, "sparks");
  EXPECT_EQ(e.spawnCountMin, 3);
  EXPECT_EQ(e.spawnCountMax, 5);
  EXPECT_TRUE(e.infinite);
  EXPECT_EQ(e.core.type, "ring");
  EXPECT_FLOAT_EQ(e.core.params.radius, 2.5f);
  EXPECT_TRUE(e.core.params.uniform);
  EXPECT_EQ(e.particleSettings.componentID, "dot");
  // Tints are kept as the plain number from the document; 16711680 is 0xFF0000, pure red.
  // ColorFromRgb does the conversion later.
  EXPECT_EQ(e.particleSettings.tintStart, 16711680u);
  EXPECT_EQ(e.particleSettings.tintEnd, 255u);
  ASSERT_EQ(e.particleSettings.spawn.onComplete.size(), 1u);
  // The entry names only type, id and adoptRotation, so the value between them stays 0 and the
  // optional stays empty.
  EXPECT_EQ(e.particleSettings.spawn.onComplete[0], (P::Spawn{1, 9, 0, std::nullopt, true}));
  ASSERT_EQ(bundle->sequences.size(), 1u);
  // The component id stays text even when it looks like a number; it is read as one only when the
  // sequence runs.
  EXPECT_EQ(bundle->sequences[0].effects.at(0).componentId, "4");
  EXPECT_FLOAT_EQ(bundle->sequences[0].effects.at(0).delay, 1.0f);

  // Absent members keep their zero values: no defaults of their own.
  EXPECT_FALSE(e.useGravity);
  EXPECT_EQ(e.duration, 0.0f);
  // An optional member shows absence by being empty, so it can be told apart from a value that was
  // given.
  EXPECT_FALSE(e.particleSettings.fadeInEase.has_value());
  EXPECT_TRUE(e.childs.empty());
  EXPECT_TRUE(e.particleSettings.spawn.onStart.empty());
}

TEST(Particles_Json, NullAndAbsentAreBothZero) {
  // One null for each kind of member: a string, an object, a number and an array. Null for the
  // whole document is different and fails.
  auto bundle = P::ReadBundleData(R"({"emitters": [{"name": null, "core": null, "duration": null, "childs": null}],
                                      "sequences": null})");
  ASSERT_TRUE(bundle);
  // The emitter still counts as a record although all its members are null, and it equals one that
  // was never filled in.
  EXPECT_EQ(bundle->emitters.at(0), P::Emitter{});
  EXPECT_TRUE(bundle->sequences.empty());
}

TEST(Particles_Json, TintsAreRgbWithTheTopByteIgnored) {
  EXPECT_EQ(P::ColorFromRgb(16711680), (P::ParticleColor{1, 0, 0, 1}));
  EXPECT_EQ(P::ColorFromRgb(255), (P::ParticleColor{0, 0, 1, 1}));
  // The top byte 0xFF is dropped and does not become alpha, which is 1 in each case; the 0xFF left
  // in the middle byte gives green.
  EXPECT_EQ(P::ColorFromRgb(0xFF00FF00u), (P::ParticleColor{0, 1, 0, 1}));
  auto bundle = P::ReadBundleData(R"({"emitters": [{"particleSettings": {"tintStart": 4294967295}}]})");
  ASSERT_TRUE(bundle);
  // The largest 32-bit value is read without loss: the reader keeps the top byte, and only the
  // conversion to a colour ignores it.
  EXPECT_EQ(bundle->emitters[0].particleSettings.tintStart, 4294967295u);
}

TEST(Particles_Json, WholeNumbersWrittenAsFloatsReadAsIntegers) {
  // 3.0 has no fraction and passes as an integer, while 1.5 is refused in the malformed cases
  // below. Negative values are accepted where the member is signed.
  auto bundle = P::ReadBundleData(R"({"emitters": [{"id": 3.0, "spawnCountMin": -2, "particleSettings": {"tintEnd": 255.0}}]})");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->emitters[0].id, 3);
  EXPECT_EQ(bundle->emitters[0].spawnCountMin, -2);
  EXPECT_EQ(bundle->emitters[0].particleSettings.tintEnd, 255u);
}

TEST(Particles_Json, MalformedDocumentsFailWithAMessageNamingThePlace) {
  // Each document has one thing wrong, and the message must give the path to it, with array
  // indices counted from 0. 3000000000 is whole but above the 32-bit signed maximum of 2147483647;
  // -1 lies below the range of an unsigned tint.
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {"", "not valid JSON"},
      {"{\"emitters\": [", "not valid JSON"},
      {"null", "the document is empty"},
      {"[1, 2]", "not an object"},
      {"42", "not an object"},
      {R"({"emitters": {"id": 1}})", "emitters: an array was expected"},
      {R"({"emitters": [{"id": "one"}]})", "emitters[0].id: a whole number was expected"},
      {R"({"emitters": [{"id": 1.5}]})", "emitters[0].id: a whole number was expected"},
      {R"({"emitters": [{"id": 3000000000}]})", "emitters[0].id: the number is out of range"},
      {R"({"emitters": [{}, {"particleSettings": {"tintStart": -1}}]})",
       "emitters[1].particleSettings.tintStart: the number is out of range"},
      {R"({"emitters": [{"infinite": 1}]})", "emitters[0].infinite: true or false was expected"},
      {R"({"emitters": [{"duration": "2"}]})", "emitters[0].duration: a number was expected"},
      {R"({"emitters": [{"core": {"type": 5}}]})", "emitters[0].core.type: a string was expected"},
      {R"({"emitters": [{"core": [1]}]})", "emitters[0].core: an object was expected"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by an earlier one cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(P::ReadBundleData(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    // Searching backwards from position 0 finds the text only at the very start, so this checks
    // that the message begins with the document's kind.
    EXPECT_EQ(error.rfind("particle bundle", 0), 0u) << error;
  }
}

TEST(Particles_Json, DeepNestingAndOversizedDocumentsFailInsteadOfExhaustingMemory) {
  // The brackets balance, so only the depth can be at fault. The key is unknown, which shows that
  // the limit also covers values the reader would otherwise ignore.
  std::string deep = R"({"x": )" + std::string(200, '[') + std::string(200, ']') + "}";
  std::string error;
  EXPECT_FALSE(P::ReadBundleData(deep, &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;

  // Three bytes per emitter record would otherwise build hundreds of bytes each.
  std::string many = R"({"emitters": [{})";
  // With the record already there this makes 200001, and each comma stands before its record so
  // that the array stays well formed.
  for (int i = 0; i < 200000; ++i) many += ",{}";
  many += "]}";
  EXPECT_FALSE(P::ReadBundleData(many, &error));
  EXPECT_NE(error.find("more records"), std::string::npos) << error;
}

TEST(Particles_Json, AtlasFramesReadAndStandInOrdinalTextOrder) {
  std::string error;
  auto atlas = P::ReadAtlasData(R"({
    "frames": {"mc_a_2": {"frame": {"x": 2}}, "mc_a_10": {"frame": {"x": 10}}, "mc_a_1": {"frame": {"x": 1}},
               "Zed": {"Rotated": true, "pivot": {"x": 0.25, "y": 1}, "spriteSourceSize": {"w": 5, "h": 6}}},
    "Meta": {"image": "sheet.png", "size": {"w": 128, "h": 64}, "scale": "1"}
  })", &error);
  ASSERT_TRUE(atlas) << error;
  std::vector<std::string> names;
  // The map hands out its names in its own sorted order, whatever their order in the document.
  for (const auto& [name, frame] : atlas->frames) names.push_back(name);
  // Upper case sorts before lower case, "10" before "2".
  EXPECT_EQ(names, (std::vector<std::string>{"Zed", "mc_a_1", "mc_a_10", "mc_a_2"}));
  const P::Frame& zed = atlas->frames.at("Zed");
  EXPECT_TRUE(zed.rotated);
  EXPECT_EQ(zed.pivot, (P::Pos{0.25f, 1}));
  // Only w and h are given, so x and y stay 0.
  EXPECT_EQ(zed.spriteSourceSize, (P::PosSize{0, 0, 5, 6}));
  EXPECT_EQ(atlas->meta.image, "sheet.png");
  EXPECT_EQ(atlas->meta.scale, "1");

  // A frame's name takes its place in the path just as a member's name does, giving frames.a.
  EXPECT_FALSE(P::ReadAtlasData(R"({"frames": {"a": 3}})", &error));
  EXPECT_NE(error.find("particle atlas: frames.a: an object was expected"), std::string::npos) << error;
}

TEST(Particles_Json, AnimationFramesAreTheMcPrefixInTextOrder) {
  // The x values mark the frames: 1, 2 and 10 belong to "fx", while 97 to 99 sit on near misses
  // whose names do not start with "mc_fx_".
  auto atlas = P::ReadAtlasData(R"({"frames": {
    "mc_fx_2": {"frame": {"x": 2}}, "mc_fx_10": {"frame": {"x": 10}}, "mc_fx_1": {"frame": {"x": 1}},
    "mc_fx": {"frame": {"x": 99}}, "mc_fxy_1": {"frame": {"x": 98}}, "mc_f_1": {"frame": {"x": 97}}}})");
  ASSERT_TRUE(atlas);
  // Component type 1 asks for an animation, so "fx" is a prefix to collect frames by and not the
  // name of a single frame.
  auto bundle = P::ReadBundleData(R"({"emitters": [{"particleSettings": {"componentType": 1, "componentID": "fx"}}]})");
  ASSERT_TRUE(bundle);
  auto setup = P::EmitterSetup::Make(bundle->emitters[0], *atlas);
  std::vector<float> xs;
  // The z of frameRect carries the frame's x from the atlas, which is enough to tell the frames
  // apart.
  for (const auto& f : setup.frames) xs.push_back(f.frameRect.z);
  // Text order puts "10" before "2", so the animation runs 1, 10, 2. Frame numbers need leading
  // zeros to play in numeric order.
  EXPECT_EQ(xs, (std::vector<float>{1, 10, 2}));
  EXPECT_TRUE(setup.animated);
}

}  // namespace
}  // namespace Corvanta::Tests
