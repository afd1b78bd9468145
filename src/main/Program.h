#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace tobbel {

class Options;

// The whole program: reads the command line, sets up the services and the scene, and runs
// the frame loop until a quit.
class Program {
 public:
  // args: the command line without the program name. Returns the exit code: 0 after a clean
  // quit, --help or --version; 2 for a bad command line, input script, log file or --resources
  // tree; 1 when no resource tree is found or the game cannot start.
  static int Main(std::span<const std::string> args, std::ostream& out, std::ostream& err);
  static int Run(const Options& options, std::ostream& err);
};

}  // namespace tobbel
