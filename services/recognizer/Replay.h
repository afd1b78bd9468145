#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace tobbel::recognizer {

// --vision --replay: the analysis over stored pictures (the .jpg, .jpeg and .png files of a
// folder, in name order, taken at `fps` pictures per second) as if the game sent them, each
// phase in turn. One JSON line per picture, then a summary line.
class Replay {
 public:
  struct Settings {
    std::filesystem::path folder;
    double fps = 30.0;
    std::string debugFolder;  // empty: no debug pictures
    std::string modelDir;
  };

  // 0 when every picture was read; 1 when the folder holds none, one cannot be read or the
  // pose model is missing.
  static int Run(const Settings& settings, std::ostream& out, std::ostream& errors);
};

}  // namespace tobbel::recognizer
