/*
 * Keeps asset loaders in an ordered map under a joined string key and drives them through request,
 * load, lookup and handover. RequestWith only creates entries; LoadAll starts their loaders and
 * counts completions, and until the last one reports, requests are ignored and lookups give null.
 * Lookups also update the per-kind recency lists, whose retained flags TakeOver reads later.
 * TakeOver moves entries with their loaded flag, so calling it before LoadAll spares a second
 * load.
 */
#include "player/data/AssetCache.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "base/Log.h"

namespace Corvanta::Player {

// A null list gives a null key, while an empty list gives an empty string.
base::NullableString KeyOf(const base::NullableList<std::string>& keys) {
  if (!keys) return std::nullopt;
  return KeyOf(*keys);
}

std::string KeyOf(const std::vector<std::string>& keys) {
  std::string key;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) key += '@';
    key += keys[i];
  }
  return key;
}

namespace {

// __cxa_demangle returns a malloc'ed buffer, hence the free; if it fails, the mangled name is
// used.
std::string TypeName(std::type_index type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

}  // namespace

void IAssetSource::ReportWrongType(const std::vector<std::string>& keys, std::type_index asked,
                                   std::type_index produced) {
  base::LogError("Asset \"" + KeyOf(keys) + "\" was asked for as " + TypeName(asked) +
                 " but its loader produces " + TypeName(produced));
}

// LoadAll's callbacks hold weak references to this token, which expire once the cache is
// destroyed.
AssetCache::AssetCache() : alive_(std::make_shared<char>()) {}

AssetCache::~AssetCache() = default;

void AssetCache::RequestWith(std::type_index kind, const LoaderFactory& make,
                             const std::vector<std::string>& keys) {
  if (loading_) return;
  const std::string key = KeyOf(keys);
  if (key.empty() || entries_.Contains(key)) return;
  auto entry = std::make_shared<AssetEntry>();
  entry->keys = keys;
  entry->kind = kind;
  // The factory runs only after the checks, so a repeated key builds no second loader.
  entry->loader = make();
  entries_.Set(key, std::move(entry));
}

void AssetCache::SetKeepCountFor(std::type_index kind, int count) {
  if (!cachingEnabled_) return;
  keepPolicies_[kind].count = count;
}

AssetLoader* AssetCache::FindLoader(const std::vector<std::string>& keys) {
  if (loading_) return nullptr;
  const std::string key = KeyOf(keys);
  if (key.empty()) return nullptr;
  std::shared_ptr<AssetEntry>* entry = entries_.Find(key);
  if (!entry) return nullptr;
  auto policy = keepPolicies_.find((*entry)->kind);
  // Only a lookup marks an asset as recent; requesting or loading it does not.
  if (policy != keepPolicies_.end()) Touch(policy->second, key);
  return (*entry)->loader.get();
}

// Moves the key to the front and drops the retained flag of keys pushed past the count. With count
// 2 and recent [a, b], touching c gives [c, a, b], then b loses its flag and [c, a] remains. A
// count of zero or less skips the trimming.
void AssetCache::Touch(KeepPolicy& policy, const std::string& key) {
  auto at = std::find(policy.recent.begin(), policy.recent.end(), key);
  if (at == policy.recent.end()) {
    if (auto* entry = entries_.Find(key)) (*entry)->retained = true;
    policy.recent.insert(policy.recent.begin(), key);
  } else if (at != policy.recent.begin()) {
    std::rotate(policy.recent.begin(), at, at + 1);
  }
  if (policy.count > 0 && policy.recent.size() > static_cast<std::size_t>(policy.count)) {
    for (std::size_t i = static_cast<std::size_t>(policy.count); i < policy.recent.size(); ++i) {
      if (auto* entry = entries_.Find(policy.recent[i])) (*entry)->retained = false;
    }
    policy.recent.resize(static_cast<std::size_t>(policy.count));
  }
}

void AssetCache::LoadAll(std::function<void()> onComplete) {
  // Counts entries already loaded too, since the loop below reports those through done as well.
  remaining_ = static_cast<int>(entries_.size());
  if (remaining_ == 0) {
    if (onComplete) onComplete();
    return;
  }
  loading_ = true;
  std::weak_ptr<char> alive = alive_;
  auto done = [this, alive, onComplete = std::move(onComplete)]() {
    if (alive.expired()) return;  // the cache went away before its loads finished
    if (--remaining_ <= 0 && loading_) {
      // Cleared before onComplete, so that the callback can already look assets up.
      loading_ = false;
      if (onComplete) onComplete();
    }
  };
  // A snapshot: completions may run inside Load and change the cache.
  std::vector<std::shared_ptr<AssetEntry>> snapshot;
  snapshot.reserve(entries_.size());
  for (auto& [key, entry] : entries_) snapshot.push_back(entry);
  for (auto& entry : snapshot) {
    // A completion run inside Load may have destroyed the cache.
    if (alive.expired()) return;
    if (entry->loaded) {
      done();
      continue;
    }
    // Set before the load starts, so it means started rather than succeeded; a later LoadAll does
    // not try a failed load again.
    entry->loaded = true;
    std::shared_ptr<AssetLoader> loader = entry->loader;
    loader->Load(entry->keys, done);
  }
}

void AssetCache::TakeOver(AssetCache* previous, bool keepRetained) {
  if (!previous || previous == this) return;
  if (keepRetained && !previous->keepPolicies_.empty()) {
    // Keys are gathered first because the loop below erases from the map being walked.
    std::vector<std::string> retained;
    for (auto& [key, entry] : previous->entries_) {
      if (entry->retained) retained.push_back(key);
    }
    for (const std::string& key : retained) {
      entries_.Set(key, std::move(*previous->entries_.Find(key)));
      previous->entries_.Erase(key);
    }
    keepPolicies_ = std::move(previous->keepPolicies_);
    previous->keepPolicies_.clear();
  }
  std::vector<std::string> mine;
  for (auto& [key, entry] : entries_) mine.push_back(key);
  for (const std::string& key : mine) {
    if (std::shared_ptr<AssetEntry>* theirs = previous->entries_.Find(key)) {
      // The previous entry replaces the fresh one, bringing its loader and loaded state along.
      entries_.Set(key, std::move(*theirs));
      previous->entries_.Erase(key);
    }
  }
}

void AssetCache::UnloadAll() {
  // Unload may call back into nothing of ours, but take the entries out first anyway.
  auto entries = std::move(entries_);
  entries_.clear();
  keepPolicies_.clear();
  for (auto& [key, entry] : entries) {
    if (entry && entry->loader) entry->loader->Unload();
  }
}

// Unlike FindLoader, this works during loading and leaves the recency order alone.
const AssetCache::AssetEntry* AssetCache::Entry(const std::string& key) const {
  const std::shared_ptr<AssetEntry>* entry = entries_.Find(key);
  return entry ? entry->get() : nullptr;
}

const AssetCache::KeepPolicy* AssetCache::Policy(std::type_index kind) const {
  auto it = keepPolicies_.find(kind);
  return it == keepPolicies_.end() ? nullptr : &it->second;
}

}  // namespace Corvanta::Player
