#pragma once

#include <cstddef>
#include <string>

#include "stage/SNumbers.h"

namespace tobbel::test {

// The character a sprite number's picture stands for: ' ' for none, '?' for a picture of no set.
inline char NumberChar(const SNumbers& numbers, const std::string& sprite) {
  if (sprite.empty()) return ' ';
  for (std::size_t k = 0; k < SNumbers::kDigitCount; ++k) {
    if (numbers.NumSprits[k] == sprite) return static_cast<char>('0' + k);
  }
  for (std::size_t k = 0; k < SNumbers::kSignCount; ++k) {
    if (numbers.OpeSprits[k] == sprite) return SNumbers::kSigns[k];
  }
  return '?';
}

// What a number display reads, left to right: its visible slots.
inline std::string NumbersShown(const SNumbers& numbers) {
  std::string out;
  const auto& slots = numbers.Slots();
  for (std::size_t i = slots.size(); i-- > 0;) {
    if (slots[i]->GetNode().ActiveSelf()) out += NumberChar(numbers, slots[i]->Sprite());
  }
  return out;
}

}  // namespace tobbel::test
