/*
 * Makes, reads and writes timed lists of moves. Random builds a list from a seed, and Text and
 * Parse turn a list into lines and back. Parse leaves the checking to SyntheticMotion, so both
 * accept the same words, and only then collects the lines itself.
 */
#include "footage/FootageScript.h"

#include <random>
#include <sstream>

#include "platform/camera/SyntheticMotion.h"

namespace tobbel::footage {

FootageScript FootageScript::Random(int moves, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> pause(0.9, 1.3);
  std::uniform_int_distribution<int> kind(0, 3);
  FootageScript script;
  double t = 0.0;
  auto add = [&](const char* move, double length) {
    script.lines_.push_back({t, move});
    // The clock moves on by the move's length plus a pause, so moves never overlap and the lines
    // stay in time order.
    t += length + pause(random);
  };
  add("wave", SyntheticMotion::kScriptWaveSeconds);
  int place = 1;  // 0 the picture's left, 2 its right
  for (int done = 0; done < moves; ++done) {
    // Tested before the 25s, so at 200, a multiple of both, the child walks out and back and the
    // extra wave is not added twice.
    if (done > 0 && done % 40 == 0) {
      add("leave", SyntheticMotion::kWalkSeconds + 2.0);
      add("return", SyntheticMotion::kWalkSeconds);
      add("wave", SyntheticMotion::kScriptWaveSeconds);
    } else if (done > 0 && done % 25 == 0) {
      add("wave", SyntheticMotion::kScriptWaveSeconds);
    }
    int k = kind(random);
    // The child's left is the picture's right: a step that would leave the three places turns.
    if (k == 2 && place == 2) k = 3;
    if (k == 3 && place == 0) k = 2;
    switch (k) {
      case 0:
        add("jump", SyntheticMotion::kJumpSeconds);
        break;
      case 1:
        add("squat", SyntheticMotion::kSquatSeconds);
        break;
      case 2:
        add("left", SyntheticMotion::kStepSeconds);
        ++place;
        break;
      default:
        add("right", SyntheticMotion::kStepSeconds);
        --place;
        break;
    }
  }
  return script;
}

FootageScript FootageScript::Parse(const std::string& text, std::string& error) {
  FootageScript script;
  if (!SyntheticMotion::Parse(text, error)) return script;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream in(line);
    Line l;
    // A blank or comment-only line fails this read and is skipped, as the text has already passed
    // the check above.
    if (in >> l.seconds >> l.move) script.lines_.push_back(l);
  }
  return script;
}

std::string FootageScript::Text() const {
  std::ostringstream out;
  for (const Line& l : lines_)
    out << l.seconds << " " << l.move << "\n";
  return out.str();
}

// Adds a wave's length whichever move comes last, and relies on the last line being the latest.
double FootageScript::End() const {
  return lines_.empty() ? 0.0 : lines_.back().seconds + SyntheticMotion::kScriptWaveSeconds;
}

}  // namespace tobbel::footage
