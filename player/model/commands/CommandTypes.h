#pragma once
// Registers every class of the chapter script (commands, Chapter, Chapter.CommandState and
// their nested records) with the global type registry. Idempotent; call it before reading or
// writing chapters (and again after TypeRegistry::Reset in tests).
namespace Corvanta::Player::Commands {

void RegisterCommandTypes();

}  // namespace Corvanta::Player::Commands
