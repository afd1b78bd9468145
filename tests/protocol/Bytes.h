#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace tobbel::test {

// "65 00 0A 00" -> bytes; spaces and commas between bytes.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::string cleaned;
  for (char c : text)
    cleaned.push_back(c == ',' ? ' ' : c);
  std::istringstream in(cleaned);
  std::string word;
  while (in >> word)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  return bytes;
}

// A packet of this code and total length whose body bytes count up from the first.
inline std::vector<std::uint8_t> Packet(std::uint16_t code, std::uint32_t total,
                                        std::uint8_t first = 1) {
  std::vector<std::uint8_t> p(total);
  p[0] = static_cast<std::uint8_t>(code);
  p[1] = static_cast<std::uint8_t>(code >> 8);
  for (int i = 0; i < 4; ++i)
    p[2 + i] = static_cast<std::uint8_t>(total >> (8 * i));
  for (std::uint32_t i = 6; i < total; ++i)
    p[i] = static_cast<std::uint8_t>(first + i);
  return p;
}

}  // namespace tobbel::test
