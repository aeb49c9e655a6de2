// tbsd.read_chapter: LoadChapter of a zlib image of a synthetic chapter (50 states of 400
// commands each, every command with its own GUID id) against zlib inflating the same body
// alone, into a buffer of the known size. Freeing the chapter read is left out of the time.
// tbsd.write_chapter: Serialize of that chapter (zlib, default level) against zlib deflating
// the same body alone at the same level.
#include <zlib.h>

#include <string>

#include "base/Codecs.h"
#include "base/Guid.h"
#include "common/BenchMain.h"
#include "player/data/BinarySerializer.h"
#include "player/data/DramaDataLoader.h"
#include "player/model/commands/Audio/PlayBGM.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/Jump.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/commands/UI/Text.h"

namespace {

using namespace Corvanta::Player;

std::shared_ptr<Command> MakeCommand(int state, int i) {
  const std::string object = "object" + std::to_string(i % 12);
  const float at = 0.25f * static_cast<float>(i % 40);
  std::shared_ptr<Command> c;
  switch (i % 8) {
    case 0:
    case 1: {
      auto t = std::make_shared<Commands::UI::Text>();
      t->speaker = i % 3 ? "Ann" : "Ben";
      t->text = "Line " + std::to_string(state) + "." + std::to_string(i) +
                " of the story, where something happens to somebody.";
      c = t;
      break;
    }
    case 2: {
      auto m = std::make_shared<Commands::Scene2D::MoveObjectXY>();
      m->objectID = object;
      m->x = static_cast<float>(i * 3);
      m->y = static_cast<float>(state * 7);
      m->time = 0.5f;
      c = m;
      break;
    }
    case 3: {
      auto a = std::make_shared<Commands::Scene2D::AddObject>();
      a->objectID = object;
      a->descriptionID = "description" + std::to_string(i % 30);
      c = a;
      break;
    }
    case 4: {
      auto v = std::make_shared<Commands::Scene2D::SetObjectVars>();
      v->objectID = object;
      v->variables = base::OrderedMap<std::string, base::NullableString>{{"pose", "stand"}, {"face", "smile"}};
      c = v;
      break;
    }
    case 5: {
      auto e = std::make_shared<Commands::Expression>();
      e->expression = "counter = counter + " + std::to_string(i % 5);
      c = e;
      break;
    }
    case 6: {
      auto p = std::make_shared<Commands::Audio::PlayBGM>();
      p->name = "bgm/theme" + std::to_string(state % 4) + ".ogg";
      p->fadeTime = 1.5f;
      c = p;
      break;
    }
    default: {
      auto j = std::make_shared<Commands::Jump>();
      j->nextID = "state" + std::to_string(state + 1);
      c = j;
      break;
    }
  }
  c->startTime = at;
  return c;
}

const std::shared_ptr<Chapter>& TheChapter() {
  static const std::shared_ptr<Chapter> chapter = [] {
    Drama::DramaDataLoader::RegisterTypes();
    base::SeedGuid(42);
    auto c = std::make_shared<Chapter>();
    std::vector<std::shared_ptr<Chapter::CommandState>> states;
    for (int s = 0; s < 50; ++s) {
      auto st = std::make_shared<Chapter::CommandState>();
      st->id = "state" + std::to_string(s);
      std::vector<std::shared_ptr<Command>> commands;
      for (int i = 0; i < 400; ++i) commands.push_back(MakeCommand(s, i));
      st->commands = std::move(commands);
      states.push_back(st);
    }
    c->states = std::move(states);
    return c;
  }();
  return chapter;
}

const base::Bytes& Image() {
  static const base::Bytes image = *BinarySerializer::Serialize(TheChapter());
  return image;
}

const base::Bytes& Body() {
  static const base::Bytes body = *base::Inflate(base::ByteSpan(Image()).subspan(14),
                                                 base::DeflateFormat::Zlib, 1 << 30);
  return body;
}

void ReadChapter(benchmark::State& state) {
  const base::Bytes& image = Image();
  for (auto _ : state) {
    auto chapter = Drama::DramaDataLoader::LoadChapter(image);
    if (!chapter || !chapter->states || chapter->states->size() != 50) {
      state.SkipWithError("chapter not read");
      break;
    }
    benchmark::DoNotOptimize(chapter.get());
    // Freeing the chapter is not part of reading it.
    state.PauseTiming();
    chapter.reset();
    state.ResumeTiming();
  }
}

void InflateBody(benchmark::State& state) {
  const base::ByteSpan packed = base::ByteSpan(Image()).subspan(14);
  const std::size_t size = Body().size();
  for (auto _ : state) {
    base::Bytes out(size);
    uLongf outSize = static_cast<uLongf>(size);
    if (uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) {
      state.SkipWithError("zlib inflate failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}

void WriteChapter(benchmark::State& state) {
  const auto& chapter = TheChapter();
  for (auto _ : state) {
    auto image = BinarySerializer::Serialize(chapter);
    if (!image) {
      state.SkipWithError("not written");
      break;
    }
    benchmark::DoNotOptimize(image->data());
  }
}

void DeflateBody(benchmark::State& state) {
  const base::Bytes& body = Body();
  for (auto _ : state) {
    base::Bytes out(compressBound(static_cast<uLong>(body.size())));
    uLongf outSize = static_cast<uLongf>(out.size());
    if (compress2(out.data(), &outSize, body.data(), static_cast<uLong>(body.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
      state.SkipWithError("zlib deflate failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(ReadChapter)->Name("tbsd.read_chapter")->Unit(benchmark::kMillisecond);
BENCHMARK(InflateBody)->Name("tbsd.read_chapter@zlib_inflate")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteChapter)->Name("tbsd.write_chapter")->Unit(benchmark::kMillisecond);
BENCHMARK(DeflateBody)->Name("tbsd.write_chapter@zlib_deflate")->Unit(benchmark::kMillisecond);

}  // namespace
