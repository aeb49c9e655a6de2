/*
 * Maps the exact class of a description to the node type that handles it. Each entry pairs the raw
 * pointer with a weak token, and an expired token makes the entry count as missing. Both lookups
 * end in the same table search.
 */
#include "player/nodes/NodeTypeRegistry.h"

namespace Corvanta::Player::Scene2DNodes {

std::unordered_map<std::type_index, NodeTypeRegistry::Entry>& NodeTypeRegistry::Table() {
  static std::unordered_map<std::type_index, Entry> table;
  return table;
}

void NodeTypeRegistry::Register(std::type_index key, INodeType* type) {
  if (!type) return;
  auto& table = Table();
  auto it = table.find(key);
  // An entry whose node type is gone counts as absent.
  if (it != table.end() && !it->second.alive.expired()) return;
  // A node type refused above is not remembered: when the winner leaves, it has to register again.
  table[key] = Entry{type, type->AliveToken()};
}

void NodeTypeRegistry::Unregister(std::type_index key, INodeType* type) {
  auto& table = Table();
  auto it = table.find(key);
  // The pointer check stops a node type whose own registration was refused from removing the
  // winner's entry.
  if (it != table.end() && it->second.type == type) table.erase(it);
}

INodeType* NodeTypeRegistry::Find(std::type_index descriptionClass) {
  auto& table = Table();
  auto it = table.find(descriptionClass);
  if (it == table.end()) return nullptr;
  // The token is tested before the pointer is handed out; the lookup also drops the dead entry, so
  // Count can fall after a Find.
  if (it->second.alive.expired()) {
    table.erase(it);
    return nullptr;
  }
  return it->second.type;
}

INodeType* NodeTypeRegistry::Find(const Scene2D::NodeDescription* description) {
  // Has to precede typeid, which throws std::bad_typeid for a dereferenced null pointer.
  if (!description) return nullptr;
  return Find(std::type_index(typeid(*description)));
}

std::size_t NodeTypeRegistry::Count() { return Table().size(); }

void NodeTypeRegistry::Reset() { Table().clear(); }

}  // namespace Corvanta::Player::Scene2DNodes
