#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace tobbel::test {

// A parameterised case's name from the text that tells it (an address, a command line): letters
// and digits kept, every run of anything else between them one underscore, "empty" for nothing.
inline std::string CaseName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

}  // namespace tobbel::test
