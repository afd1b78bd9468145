/*
 * Turns a text script into a time-sorted list of key presses and quit requests, then plays it back
 * through Poll. Each line holds seconds and a key name or "quit"; '#' starts a comment. Load reads
 * a size-limited file and passes it to Parse, which stops at the first bad line and reports it by
 * name and line number.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/resource/FileReader.h"
#include "platform/resource/TextExcerpt.h"

namespace tobbel {
namespace {

constexpr std::string_view kBlanks = " \t\r";

// The next blank-separated word of rest, which loses it; empty at the end.
std::string_view NextWord(std::string_view& rest) {
  const std::size_t begin = rest.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(begin);
  // find_first_of gives npos for the last word; min turns that into the rest's length.
  const std::size_t end = std::min(rest.find_first_of(kBlanks), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Seconds as written in a script: a plain non-negative decimal number. from_chars also takes
// "inf" and "nan", which no script means.
std::optional<double> ParseSeconds(std::string_view word) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "2.5s" stops at the 's' and is refused.
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0.0) return std::nullopt;
  return value;
}

std::string Where(std::string_view name, std::size_t line) {
  std::string where(name);
  where += ':';
  where += std::to_string(line);
  where += ": ";
  return where;
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::Load(const std::filesystem::path& file,
                                                 std::string& error) {
  // A script is a few lines; a device, a FIFO or a folder given by mistake is refused at once.
  FileReader::Result read = FileReader::Read(file, kMaxBytes);
  if (!read.text) {
    error = read.error;
    return std::nullopt;
  }
  return Parse(*read.text, file.string(), error);
}

std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string_view name,
                                                  std::string& error) {
  std::vector<Entry> entries;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t newline = std::min(text.find('\n'), text.size());
    std::string_view rest = text.substr(0, newline);
    // Steps over the newline too; min covers a last line that has none.
    text.remove_prefix(std::min(newline + 1, text.size()));

    rest = rest.substr(0, std::min(rest.find('#'), rest.size()));
    const std::string_view secondsWord = NextWord(rest);
    // Blank and comment-only lines are skipped but already counted, so error positions match the
    // file.
    if (secondsWord.empty()) continue;
    const std::string_view keyWord = NextWord(rest);
    const std::string_view extra = NextWord(rest);

    const std::optional<double> seconds = ParseSeconds(secondsWord);
    if (!seconds) {
      error = Where(name, lineNumber) + "bad time '" + TextExcerpt::Of(secondsWord, 40) +
              "' (expected non-negative seconds)";
      return std::nullopt;
    }
    if (keyWord.empty()) {
      error =
          Where(name, lineNumber) + "missing key after '" + TextExcerpt::Of(secondsWord, 40) + "'";
      return std::nullopt;
    }
    if (!extra.empty()) {
      error =
          Where(name, lineNumber) + "unexpected '" + TextExcerpt::Of(extra, 40) + "' after the key";
      return std::nullopt;
    }
    // An entry without a key means quit, which is how Poll reads it.
    Entry entry{*seconds, std::nullopt};
    if (keyWord != "quit") {
      entry.key = KeyFromName(keyWord);
      if (!entry.key) {
        error = Where(name, lineNumber) + "unknown key '" + TextExcerpt::Of(keyWord, 40) + "'";
        return std::nullopt;
      }
    }
    entries.push_back(entry);
  }
  // Lines may be in any order, but Poll needs rising times. The stable sort keeps the script's
  // order for equal times.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.time < b.time; });
  return ScriptedInput(std::move(entries));
}

void ScriptedInput::Poll(double gameTime, InputFrame& frame) {
  // Takes every entry that is due, not just one: with entries at 1.0 and 1.2, a poll at 1.25 after
  // one at 0.9 delivers both in the same frame. next_ only moves forward, so no entry is played
  // twice. The same key due twice in one poll counts as one press, since it sets the same bit.
  while (next_ < entries_.size() && entries_[next_].time <= gameTime) {
    const Entry& entry = entries_[next_++];
    if (entry.key) {
      frame.pressed.set(static_cast<std::size_t>(*entry.key));
      frame.held.set(static_cast<std::size_t>(*entry.key));
    } else {
      frame.quitRequested = true;
    }
  }
}

}  // namespace tobbel
