#pragma once
// A scene: a named set of root objects. The app always has an active scene, where new root
// objects go. Scenes of the build are loaded by index through the App (single or additive).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class GameObject;

class Scene final : public Object {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene() override;

  const std::string& name() const { return name_; }
  // -1 for a scene that is not part of the build (the app's initial untitled scene).
  int buildIndex() const { return buildIndex_; }
  std::size_t rootCount() const { return roots_.size(); }
  GameObject* GetRoot(std::size_t index) const;
  std::vector<GameObject*> GetRootObjects() const;

 private:
  friend class App;
  friend class GameObject;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace platform
