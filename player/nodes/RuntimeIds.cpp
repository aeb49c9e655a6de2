/*
 * Numbers id texts from one table, taking its size as the next number, which stays unique because
 * entries are never removed singly.
 */
#include "player/nodes/RuntimeIds.h"

namespace Corvanta::Player::Scene2DNodes {

std::unordered_map<std::string, std::int32_t>& RuntimeIds::Table() {
  static std::unordered_map<std::string, std::int32_t> table;
  return table;
}

std::int32_t RuntimeIds::Get(const base::NullableString& id, bool create) {
  if (base::IsNullOrEmpty(id)) return -1;
  auto& table = Table();
  if (auto it = table.find(*id); it != table.end()) return it->second;
  if (!create) return -1;
  // Read before the insertion: with two ids known, the third gets 2.
  const auto number = static_cast<std::int32_t>(table.size());
  table.emplace(*id, number);
  return number;
}

std::size_t RuntimeIds::Count() { return Table().size(); }

// Numbering restarts at 0, so a number kept from before can later belong to another id.
void RuntimeIds::Clear() { Table().clear(); }

}  // namespace Corvanta::Player::Scene2DNodes
