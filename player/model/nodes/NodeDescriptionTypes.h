#pragma once
// Registers every node description record (and the scene data base records) with the global
// type registry, so that scene data images can be read before any node type exists. Idempotent;
// the drama types registration calls it.
namespace Corvanta::Player::Scene2DNodes {

void RegisterNodeDescriptionTypes();

}  // namespace Corvanta::Player::Scene2DNodes
