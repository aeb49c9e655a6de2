#pragma once
// The assets of one prepared state. Modules name what their commands need (IAssetRegistry),
// the engine loads them all (LoadAll), then commands and nodes look them up by type
// (IAssetSource). The next state's cache takes over what it asks for again, and keep counts
// hold the most recently fetched assets of a loader kind over into the next state even when
// it does not ask for them.
//
// Sections: keys, the two interfaces, the cache.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "player/data/AssetLoader.h"

namespace Corvanta::Player {

// [name, parameters...] as strings.
template <class... P>
std::vector<std::string> MakeKeys(const std::string& name, const P&... parameters) {
  std::vector<std::string> keys{name};
  (keys.push_back(std::string(parameters)), ...);
  return keys;
}

// The keys joined with "@"; none for a null array.
base::NullableString KeyOf(const base::NullableList<std::string>& keys);
std::string KeyOf(const std::vector<std::string>& keys);

class IAssetRegistry {
 public:
  virtual ~IAssetRegistry() = default;

  // Asks for the asset [name, parameters...] from a loader of kind L.
  template <class L, class... P>
  void Request(const std::string& name, const P&... parameters) {
    RequestWith(typeid(L), [] { return std::make_shared<L>(); }, MakeKeys(name, parameters...));
  }
  template <class L>
  void Request(const std::vector<std::string>& keys) {
    RequestWith(typeid(L), [] { return std::make_shared<L>(); }, keys);
  }
  // How many of the most recently fetched assets of kind L stay loaded into the next state.
  template <class L>
  void SetKeepCount(int count) {
    SetKeepCountFor(typeid(L), count);
  }

  using LoaderFactory = std::function<std::shared_ptr<AssetLoader>()>;
  // Ignored while loading or for an empty key; the first request of a key wins, whatever
  // its loader kind.
  virtual void RequestWith(std::type_index kind, const LoaderFactory& make,
                           const std::vector<std::string>& keys) = 0;
  // Ignored unless AssetCache::IsCachingEnabled().
  virtual void SetKeepCountFor(std::type_index kind, int count) = 0;
};

class IAssetSource {
 public:
  virtual ~IAssetSource() = default;

  // The loaded asset [name, parameters...], or null while loading, for an unknown key or a
  // failed load. Asking for a type other than the loader's gives null and logs an error.
  template <class T, class... P>
  std::shared_ptr<T> Get(const std::string& name, const P&... parameters) {
    return Get<T>(MakeKeys(name, parameters...));
  }
  template <class T>
  std::shared_ptr<T> Get(const std::vector<std::string>& keys) {
    AssetLoader* loader = FindLoader(keys);
    if (!loader) return nullptr;
    auto* typed = dynamic_cast<TypedAssetLoader<T>*>(loader);
    if (!typed) {
      ReportWrongType(keys, typeid(T), loader->AssetType());
      return nullptr;
    }
    return typed->value;
  }

  // The loader of the key (touching its keep policy), or null while loading, for an empty
  // key or no entry.
  virtual AssetLoader* FindLoader(const std::vector<std::string>& keys) = 0;

 private:
  static void ReportWrongType(const std::vector<std::string>& keys, std::type_index asked,
                              std::type_index produced);
};

class AssetCache final : public IAssetRegistry, public IAssetSource {
 public:
  // Keep counts are honoured only while this is on.
  static bool IsCachingEnabled() { return cachingEnabled_; }
  static void SetCachingEnabled(bool enabled) { cachingEnabled_ = enabled; }
  static void ResetCachingEnabled() { cachingEnabled_ = true; }

  struct AssetEntry {
    std::vector<std::string> keys;
    bool loaded = false;
    bool retained = false;
    std::type_index kind = typeid(void);
    std::shared_ptr<AssetLoader> loader;
  };

  struct KeepPolicy {
    int count = 0;
    std::vector<std::string> recent;  // most recent first
  };

  AssetCache();
  ~AssetCache() override;
  AssetCache(const AssetCache&) = delete;
  AssetCache& operator=(const AssetCache&) = delete;

  void RequestWith(std::type_index kind, const LoaderFactory& make,
                   const std::vector<std::string>& keys) override;
  void SetKeepCountFor(std::type_index kind, int count) override;
  AssetLoader* FindLoader(const std::vector<std::string>& keys) override;

  // Loads every entry not loaded yet; onComplete runs once all have reported (at once when
  // there are none, or when every load completes within the call).
  void LoadAll(std::function<void()> onComplete);
  // Takes over from `previous` the entries this cache asks for again, and with keepRetained
  // the retained entries and the keep policies too. What stays in previous is the caller's
  // to unload.
  void TakeOver(AssetCache* previous, bool keepRetained);
  // Unloads every entry and forgets them and the keep policies.
  void UnloadAll();

  bool IsLoading() const { return loading_; }
  std::size_t Count() const { return entries_.size(); }
  bool Contains(const std::string& key) const { return entries_.Contains(key); }
  const AssetEntry* Entry(const std::string& key) const;
  const KeepPolicy* Policy(std::type_index kind) const;

 private:
  static inline bool cachingEnabled_ = true;
  void Touch(KeepPolicy& policy, const std::string& key);

  base::OrderedMap<std::string, std::shared_ptr<AssetEntry>> entries_;
  std::unordered_map<std::type_index, KeepPolicy> keepPolicies_;
  bool loading_ = false;
  int remaining_ = 0;
  std::shared_ptr<char> alive_;
};

}  // namespace Corvanta::Player
