#pragma once
// A digest of a battle's state: every car's path, activity, position, rotation, velocity and
// health, every level's enemy counters, and the game clock. Two runs of a battle that digest
// the same at every second played the same battle; the first second they differ is where one
// departed from the other.
#include <cstdint>
#include <string>

namespace ry {

class Engine;

// Reads only: the physics world is not asked to build the bodies still waiting to join.
std::uint64_t BattleDigest(Engine& engine);

// Sixteen hex digits.
std::string DigestText(std::uint64_t digest);

}  // namespace ry
