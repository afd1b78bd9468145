/*
 * Keeps four words of state that InitState fills from a seed and Next shifts along by one word per
 * draw. Both Range overloads and Value take exactly one Next, except an empty integer range, which
 * takes none.
 */
#include "platform/device/Random.h"

namespace tobbel {

Random& Random::Shared() {
  static Random shared;
  return shared;
}

void Random::InitState(std::uint32_t seed) {
  // Spread one 32-bit seed over the four words, never all zero.
  s_[0] = seed;
  for (int i = 1; i < 4; ++i)
    s_[i] = 1812433253U * (s_[i - 1] ^ (s_[i - 1] >> 30)) + i;
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::Next() {
  std::uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Worked out in 64 bits because hi - lo can exceed an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<std::int64_t>(Next() % span));
}

float Random::Value() {
  // The low 23 bits: 0x7FFFFF is 8388607, giving exactly 1.
  return static_cast<float>(Next() & 0x7FFFFFU) / 8388607.0F;
}

float Random::Range(float lo, float hi) {
  return lo + (hi - lo) * Value();
}

}  // namespace tobbel
