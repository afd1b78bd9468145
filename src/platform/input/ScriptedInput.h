#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputBackend.h"
#include "platform/input/Key.h"

namespace tobbel {

// Key presses read from a script instead of a keyboard: headless runs and whole-program tests.
//
// One entry per line, "SECONDS KEY", where KEY is a name of KeyFromName ("Return", "Left",
// "Joystick0", ...) or "quit", which asks the program to end as a closed window would. A '#'
// starts a comment running to the end of the line; blank lines are skipped. A press at time T is
// down in the first frame whose game time is >= T and for that frame only (pressed and held),
// which is what a tap on a remote gives. The engine polls it on the game clock's running face,
// which goes on while the game is held (a parent's screen open).
class ScriptedInput final : public InputBackend {
 public:
  struct Entry {
    double time = 0.0;
    std::optional<Key> key;  // nullopt: the "quit" line
  };

  static constexpr std::size_t kMaxBytes = 1 << 20;

  // Reads the script file, a regular file of at most kMaxBytes. On a bad line or an unreadable
  // file returns nullopt and puts a one-line message naming the file (and the line number) in
  // error.
  [[nodiscard]] static std::optional<ScriptedInput> Load(const std::filesystem::path& file,
                                                         std::string& error);
  // The same from text; name stands for the file in messages.
  [[nodiscard]] static std::optional<ScriptedInput> Parse(std::string_view text,
                                                          std::string_view name,
                                                          std::string& error);

  void Poll(double gameTime, InputFrame& frame) override;

  // In time order; entries of equal time keep their order in the script.
  [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }
  // Every entry has been delivered.
  [[nodiscard]] bool Finished() const { return next_ == entries_.size(); }

 private:
  explicit ScriptedInput(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

}  // namespace tobbel
