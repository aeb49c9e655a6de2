// tbsd.read_chapter: LoadChapter of a zlib image of a synthetic chapter (50 states of 400
// commands each, every command with its own GUID id) against zlib inflating the same body
// alone, into a buffer of the known size. Freeing the chapter read is left out of the time.
// tbsd.write_chapter: Serialize of that chapter (zlib, default level) against zlib deflating
// the same body alone at the same level.
// tbsd.read_bomb_peak_mb: the peak resident memory (MB) that reading the worst of the three
// size-bomb images of tools/tbsd.py takes (untyped, then through the chapter loader), against
// that image's decompressed body in MB. The shared reporter prints times, so both figures
// travel as manual times of one nanosecond per MB: the "ns" of their BENCH line reads "MB",
// and the ratio is peak / body (at most 16 is the goal).
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The resident high-water mark since the last Reset, in MB (Linux /proc).
class PeakRss {
 public:
  PeakRss() {
    ::malloc_trim(0);  // what the allocator keeps free would otherwise be reused unseen
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = Field();
  }
  double RiseMb() const { return static_cast<double>(Field() - start_) / 1024.0; }

 private:
  static long Field() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
      if (key == "VmHWM:") {
        status >> value;
        return value;
      }
      std::getline(status, key);
    }
    return 0;
  }
  long start_;
};

struct BombFigure {
  double peakMb = 0;
  double bodyMb = 0;
  bool ok = false;
};

// Each bomb read as tbsd-dump and the chapter loader read it; the one with the highest peak per
// body MB is the figure.
const BombFigure& WorstBomb() {
  static const BombFigure worst = [] {
    BombFigure out;
    Drama::DramaDataLoader::RegisterTypes();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("corvanta-bench-bombs-" + std::to_string(::getpid()));
    const std::string command = "python3 '" + std::string(CORVANTA_SOURCE_DIR) + "/tools/tbsd.py' bombs '" +
                                dir.string() + "'";
    if (std::system(command.c_str()) != 0) return out;
    for (const char* name : {"bomb_wide_objects.tbsd", "bomb_jumps.tbsd", "bomb_pooled_string.tbsd"}) {
      std::ifstream in(dir / name, std::ios::binary);
      const base::Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const auto body = base::Inflate(base::ByteSpan(image).subspan(14), base::DeflateFormat::Zlib, 1u << 26);
      if (!body) return out;
      double peak = 0;
      {
        PeakRss rss;
        (void)BinarySerializer::Deserialize(image);
        peak = std::max(peak, rss.RiseMb());
      }
      {
        PeakRss rss;
        (void)Drama::DramaDataLoader::LoadChapter(image);
        peak = std::max(peak, rss.RiseMb());
      }
      const double bodyMb = static_cast<double>(body->size()) / (1024.0 * 1024.0);
      if (!out.ok || peak / bodyMb > out.peakMb / out.bodyMb) out = {peak, bodyMb, true};
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
  }();
  return worst;
}

void ReadBombPeak(benchmark::State& state) {
  const BombFigure& worst = WorstBomb();
  for (auto _ : state) {
    if (!worst.ok) {
      state.SkipWithError("bomb images not made or not read");
      break;
    }
    state.SetIterationTime(worst.peakMb * 1e-9);
  }
}

void BombBody(benchmark::State& state) {
  const BombFigure& worst = WorstBomb();
  for (auto _ : state) {
    if (!worst.ok) {
      state.SkipWithError("bomb images not made or not read");
      break;
    }
    state.SetIterationTime(worst.bodyMb * 1e-9);
  }
}

BENCHMARK(ReadBombPeak)->Name("tbsd.read_bomb_peak_mb")->UseManualTime()->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BombBody)->Name("tbsd.read_bomb_peak_mb@body_mb")->UseManualTime()->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(ReadChapter)->Name("tbsd.read_chapter")->Unit(benchmark::kMillisecond);
BENCHMARK(InflateBody)->Name("tbsd.read_chapter@zlib_inflate")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteChapter)->Name("tbsd.write_chapter")->Unit(benchmark::kMillisecond);
BENCHMARK(DeflateBody)->Name("tbsd.write_chapter@zlib_deflate")->Unit(benchmark::kMillisecond);

}  // namespace
