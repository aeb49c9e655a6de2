#pragma once
// Writes a small drama folder for story-trace to play: drama.dat, the chapter images, each
// chapter's scene data image under its "Scene2D" module entry, and the art and sound its scene
// uses (flat-colour PNG pictures and sine tones written as WAV files).
//
//   folder/drama.dat             one episode "e1" with the chapters in order
//   folder/chapters/<id>.bin     the chapter scripts
//   folder/scenes/<id>.scene     scene data (only for chapters that have some)
//   folder/<any name>            pictures and sounds written with WritePicture and WriteTone
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/WavAudioSink.h"
#include "platform/media/Texture.h"
#include "platform/render/Png.h"
#include "player/data/BinarySerializer.h"
#include "player/data/DramaDataLoader.h"
#include "player/model/DramaData.h"
#include "player/model/LayerDescription.h"
#include "player/model/NodeDescription.h"
#include "player/model/Scene2DData.h"
#include "player/model/nodes/ImageNodeDescription.h"
#include "support/ChapterBuilder.h"

namespace scenedrama {

namespace fs = std::filesystem;
using Corvanta::Player::Drama::DramaData;
using Corvanta::Player::Drama::Scene2DData;
using Corvanta::Player::Scene2D::LayerDescription;
using Corvanta::Player::Scene2D::NodeDescription;
using Corvanta::Player::Scene2DNodes::ImageNodeDescription;

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class T>
std::vector<std::uint8_t> Image(const std::shared_ptr<T>& root) {
  Corvanta::Player::Drama::DramaDataLoader::RegisterTypes();
  auto bytes = Corvanta::Player::BinarySerializer::Serialize(root);
  EXPECT_TRUE(bytes.has_value());
  return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>{};
}

// One chapter of the drama: its script, as states of commands, and its scene data.
struct ChapterFiles {
  std::string id;
  std::vector<chaptertest::StateCommands> states;
  // The scene data image's bytes; none: the chapter has no "Scene2D" entry.
  std::optional<std::vector<std::uint8_t>> scene;
};

inline void WriteDrama(const fs::path& folder, std::vector<ChapterFiles> chapters) {
  auto episode = std::make_shared<DramaData::Episode>();
  episode->id = "e1";
  episode->chapters.emplace();
  for (auto& chapter : chapters) {
    auto entry = std::make_shared<DramaData::Chapter>();
    entry->id = chapter.id;
    entry->path = "chapters/" + chapter.id + ".bin";
    WriteBytes(folder / *entry->path, Image(chaptertest::MakeChapter(chapter.id, std::move(chapter.states))));
    if (chapter.scene) {
      const std::string path = "scenes/" + chapter.id + ".scene";
      entry->modules.emplace();
      entry->modules->Set("Scene2D", path);
      WriteBytes(folder / path, *chapter.scene);
    }
    episode->chapters->push_back(entry);
  }
  auto drama = std::make_shared<DramaData>();
  drama->id = "test-drama";
  drama->episodes = std::vector<std::shared_ptr<DramaData::Episode>>{episode};
  WriteBytes(folder / "drama.dat", Image(drama));
}

inline std::shared_ptr<LayerDescription> Layer(const std::string& name, float influence = 1) {
  auto l = std::make_shared<LayerDescription>();
  l->name = name;
  l->influence = influence;
  return l;
}

inline std::shared_ptr<ImageNodeDescription> Picture(const std::string& id, const std::string& layer,
                                                      const std::string& path, float x, float y, float w, float h) {
  auto d = std::make_shared<ImageNodeDescription>();
  d->id = id;
  d->layer = layer;
  d->path = path;
  d->x = x;
  d->y = y;
  d->w = w;
  d->h = h;
  return d;
}

inline std::vector<std::uint8_t> SceneImage(std::int32_t width, std::int32_t height,
                                            std::vector<std::shared_ptr<LayerDescription>> layers,
                                            std::vector<std::shared_ptr<NodeDescription>> descriptions) {
  auto data = std::make_shared<Scene2DData>();
  data->width = width;
  data->height = height;
  data->layers = std::move(layers);
  data->descriptions = std::move(descriptions);
  return Image(data);
}

// A w × h PNG whose pixel (x, y), y up, is colour(x, y).
inline void WritePicture(const fs::path& path, int w, int h,
                         const std::function<platform::Color32(int, int)>& colour) {
  platform::Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, colour(x, y));
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(platform::WritePng(t, path.string()));
}

// A 48 kHz stereo sine of `seconds` at `frequency` Hz and `amplitude`, as 16-bit WAV.
inline void WriteTone(const fs::path& path, double seconds, double frequency, float amplitude) {
  fs::create_directories(path.parent_path());
  auto sink = platform::WavAudioSink::Open(path.string(), platform::WavAudioSink::Format::Pcm16);
  ASSERT_TRUE(sink);
  const auto frames = static_cast<std::int64_t>(seconds * 48000);
  std::vector<float> block(static_cast<std::size_t>(2 * frames));
  for (std::int64_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / 48000));
    block[static_cast<std::size_t>(2 * i)] = v;
    block[static_cast<std::size_t>(2 * i + 1)] = v;
  }
  sink->Write(block);
  ASSERT_TRUE(sink->Close());
}

}  // namespace scenedrama
