#pragma once

#include <string>
#include <string_view>

namespace tobbel {

// What the terminal shows for an error line of the log: the lines only the game's developers can
// read get plain words (the log file keeps them as they are), the others are shown as they are.
// Every line starts with "tobbel: ".
class TerminalWords {
 public:
  [[nodiscard]] static std::string For(std::string_view line);
};

}  // namespace tobbel
