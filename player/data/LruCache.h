#pragma once
// A small most-recently-used cache under string keys. It searches linearly: it is meant for a
// handful of entries (parsed skeleton and atlas documents shared by many scene nodes).
#include <list>
#include <optional>
#include <string>
#include <utility>

namespace Corvanta::Player {

template <class T>
class LruCache {
 public:
  // A limit below 1 means no limit.
  explicit LruCache(int limit) : limit_(limit) {}

  // Stores `value` as the most recently used pair, replacing an earlier value of the key.
  void Add(const std::optional<std::string>& key, T value) {
    if (!key) return;
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
      if (it->first == *key) {
        pairs_.erase(it);
        break;
      }
    }
    pairs_.emplace_front(*key, std::move(value));
    if (limit_ >= 1) {
      while (pairs_.size() > static_cast<std::size_t>(limit_)) pairs_.pop_back();
    }
  }

  // The value, or T{} (null for pointer types) when absent. A hit becomes the most recent.
  T Get(const std::optional<std::string>& key) {
    if (!key) return T{};
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
      if (it->first == *key) {
        if (it != pairs_.begin()) pairs_.splice(pairs_.begin(), pairs_, it);
        return pairs_.front().second;
      }
    }
    return T{};
  }

  void Clear() { pairs_.clear(); }

  int limit() const { return limit_; }
  std::size_t Count() const { return pairs_.size(); }
  // Keys, most recently used first.
  std::list<std::string> Keys() const {
    std::list<std::string> keys;
    for (const auto& p : pairs_) keys.push_back(p.first);
    return keys;
  }

 private:
  int limit_;
  std::list<std::pair<std::string, T>> pairs_;
};

}  // namespace Corvanta::Player
