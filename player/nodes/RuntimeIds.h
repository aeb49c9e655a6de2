#pragma once
// The process-wide table of runtime ids: description id text -> a small integer, numbered in
// order of first use (0, 1, 2, ...). Nodes keep the number of their description's id, and the
// scene's sets of wanted nodes are sets of these numbers. The scene clears the table when it is
// emptied.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Nullable.h"

namespace Corvanta::Player::Scene2DNodes {

class RuntimeIds {
 public:
  // -1 for a null or empty id; a known id gives its number; an unknown id gives -1 unless
  // `create`, which enters it with the number equal to the table's size before insertion.
  static std::int32_t Get(const base::NullableString& id, bool create);
  static std::size_t Count();
  static void Clear();

 private:
  static std::unordered_map<std::string, std::int32_t>& Table();
};

}  // namespace Corvanta::Player::Scene2DNodes
