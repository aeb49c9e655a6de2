#pragma once
// Fresh ids: version-4 GUID text, lower case, hyphenated, 36 characters, from a fast seeded
// generator (no system call per id). Seeded once from the system at first use; tests can seed it.
#include <cstdint>
#include <string>

namespace base {

std::string NewGuid();
void SeedGuid(std::uint64_t seed);
// Back to seeding from the system at the next id (tests that seeded it).
void ResetGuidSeed();

}  // namespace base
