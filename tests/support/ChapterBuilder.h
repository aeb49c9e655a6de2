#pragma once
// Builds a chapter from state ids and their commands, for the engine and module tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/model/commands/Chapter.h"
#include "player/model/commands/Command.h"

namespace chaptertest {

// One state of a chapter: its id and its commands in order.
struct StateCommands {
  std::string id;
  std::vector<std::shared_ptr<Corvanta::Player::Command>> commands;
};

// A command of type T with its id and start time.
template <class T>
std::shared_ptr<T> Make(const std::string& id, float at) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = at;
  return c;
}

inline std::shared_ptr<Corvanta::Player::Chapter> MakeChapter(const std::string& id, std::vector<StateCommands> states) {
  using Corvanta::Player::Chapter;
  auto chapter = std::make_shared<Chapter>();
  chapter->id = id;
  chapter->states.emplace();
  for (auto& s : states) {
    auto state = std::make_shared<Chapter::CommandState>();
    state->id = s.id;
    state->commands = std::move(s.commands);
    chapter->states->push_back(state);
  }
  return chapter;
}

}  // namespace chaptertest
