#pragma once

#include <string>
#include <string_view>

namespace tobbel {

// The program's log: debug lines and error lines (warnings among them). Every line goes to the
// log file when one is set and to the test hook; the terminal (stderr) shows the error lines
// alone, in the words the program gives them, unless it is verbose, when it shows every line as
// the file has it. Never shown to the player.
class Log {
 public:
  static void Debug(std::string_view line);
  static void Error(std::string_view line);
  // A debug line of the recognition link's trace, written only while tracing is on (off unless
  // a developer turns it on). Safe from any thread, as the other lines are.
  static void Trace(std::string_view line);
  [[nodiscard]] static bool Tracing();
  static void SetTracing(bool on);

  // Also append every line to this file; empty closes it. Returns false when it cannot open.
  static bool SetFile(const char* path);
  // Off: nothing on stderr (tests that provoke errors on purpose).
  static void SetEchoToStderr(bool echo);
  // On: every line on stderr, debug ones too, with their "D " or "E " prefix.
  static void SetVerbose(bool verbose);

  // What stderr shows for an error line when not verbose; nullptr (the default) shows the line
  // with its "E " prefix. Called under the log's lock: it must not log.
  using Wording = std::string (*)(std::string_view line);
  static void SetWording(Wording wording);

  // A test hook that sees every line ("D " or "E " prefix); nullptr removes it.
  using Sink = void (*)(void* context, bool isError, std::string_view line);
  static void SetSink(Sink sink, void* context);
};

}  // namespace tobbel
