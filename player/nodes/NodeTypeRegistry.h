#pragma once
// The process-wide registry from a description class to the node type that makes its nodes.
// Node type components register when enabled and unregister when disabled. The first
// registration of a class wins; unregistering removes the entry only when it is the same node
// type. Lookups use the exact class of the description object: a class derived from a
// registered one needs its own registration.
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "player/model/NodeDescription.h"
#include "player/nodes/INodeType.h"

namespace Corvanta::Player::Scene2DNodes {

class NodeTypeRegistry {
 public:
  template <class D>
  static void RegisterNodeType(INodeType* type) {
    Register(std::type_index(typeid(D)), type);
  }
  template <class D>
  static void UnregisterNodeType(INodeType* type) {
    Unregister(std::type_index(typeid(D)), type);
  }

  // The node type registered for the exact class of `description`; null for none, for a null
  // description or when the registered type no longer exists.
  static INodeType* Find(const Scene2D::NodeDescription* description);
  static INodeType* Find(const NodeDescriptionPtr& description) { return Find(description.get()); }
  static INodeType* Find(std::type_index descriptionClass);
  static std::size_t Count();

  // Forgets every registration (tests).
  static void Reset();

 private:
  struct Entry {
    INodeType* type = nullptr;
    std::weak_ptr<void> alive;
  };
  static std::unordered_map<std::type_index, Entry>& Table();
  static void Register(std::type_index key, INodeType* type);
  static void Unregister(std::type_index key, INodeType* type);
};

}  // namespace Corvanta::Player::Scene2DNodes
