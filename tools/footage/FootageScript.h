#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tobbel::footage {

// A timed script of the child's moves, in the synthetic camera's words ("SECONDS left|right|
// jump|squat|wave|leave|return"), made at random from a seed: a wave first, then moves a second
// or so apart that keep the child inside the picture's three places, now and then a wave while
// playing and a walk out of the picture and back (followed by a wave to be locked again).
class FootageScript {
 public:
  struct Line {
    double seconds = 0.0;
    std::string move;
  };

  [[nodiscard]] static FootageScript Random(int moves, std::uint32_t seed);
  // Lines as written by Text; '#' starts a comment. Empty with the fault in error when wrong.
  [[nodiscard]] static FootageScript Parse(const std::string& text, std::string& error);

  [[nodiscard]] std::string Text() const;
  [[nodiscard]] const std::vector<Line>& Lines() const { return lines_; }
  // When the last move is over.
  [[nodiscard]] double End() const;

 private:
  std::vector<Line> lines_;
};

}  // namespace tobbel::footage
