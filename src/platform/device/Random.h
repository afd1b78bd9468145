#pragma once

#include <cstdint>

namespace tobbel {

// The game's one pseudo-random generator (xorshift128). Every draw of the game goes through
// Shared(), so a reseed makes all later draws follow from the seed.
class Random {
 public:
  explicit Random(std::uint32_t seed = 0x2545F491U) { InitState(seed); }

  static Random& Shared();

  void InitState(std::uint32_t seed);
  // lo to hi with hi excluded; any hi <= lo gives lo.
  int Range(int lo, int hi);
  // lo to hi, both included.
  float Range(float lo, float hi);
  // 0 to 1, both included.
  float Value();

 private:
  std::uint32_t Next();
  std::uint32_t s_[4] = {};
};

}  // namespace tobbel
