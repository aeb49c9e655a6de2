#pragma once
// Asset loaders: one per requested asset of an AssetCache. A loader loads the asset named by
// keys[0] (further keys are its own parameters), reports completion exactly once (also on
// failure, with a null value) and frees the asset on Unload.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Corvanta::Player {

class AssetLoader {
 public:
  AssetLoader() : alive_(std::make_shared<char>()) {}
  virtual ~AssetLoader() = default;
  AssetLoader(const AssetLoader&) = delete;
  AssetLoader& operator=(const AssetLoader&) = delete;

  virtual void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) = 0;
  virtual void Unload() = 0;
  virtual std::type_index AssetType() const = 0;

 protected:
  // For completions that may arrive after the loader is gone: lock it before touching
  // the loader.
  std::weak_ptr<char> AliveToken() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

// A loader whose asset is a T, held as `value` (null until loaded or after a failure).
template <class T>
class TypedAssetLoader : public AssetLoader {
 public:
  std::shared_ptr<T> value;

  std::type_index AssetType() const override { return typeid(T); }
};

}  // namespace Corvanta::Player
