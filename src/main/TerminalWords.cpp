#include "main/TerminalWords.h"

#include <array>

namespace tobbel {
namespace {

struct Plain {
  std::string_view prefix;  // the log line starts with it; the rest is its value
  std::string_view before;  // the plain words before the value
  std::string_view after;   // and after it
};

// The log's short prefixes, in the order to try them (a longer prefix before one it starts with).
constexpr std::array kPlain{
    Plain{"Socket test receive usetime: ", "reading the recognition service's replies took ",
          " ms in one frame; the game stutters"},
    Plain{"OnLowMemory", "the computer is short of memory: unused pictures and sounds let go", ""},
    Plain{
        "TestReceive error: ",
        "the recognition service's replies pile up faster than the game takes them; dropped: ", ""},
    Plain{"TestReceive handler error: ", "a reply of the recognition service failed: ", ""},
    Plain{"TestReceive decode error: ",
          "a reply of the recognition service could not be read (code and bytes): ", ""},
    Plain{"DoPackage error: ",
          "the recognition service sent more than 100 replies in one read; the rest is dropped "
          "and the link starts again (lengths: ",
          ")"},
    Plain{"rect error length: ", "the recognition service reported more bodies than are framed: ",
          ""},
    Plain{"rect error: ", "body frames left on the camera picture: ", ""},
};

}  // namespace

std::string TerminalWords::For(std::string_view line) {
  std::string shown = "tobbel: ";
  for (const Plain& plain : kPlain) {
    if (!line.starts_with(plain.prefix)) continue;
    shown.append(plain.before);
    shown.append(line.substr(plain.prefix.size()));
    shown.append(plain.after);
    return shown;
  }
  shown.append(line);
  return shown;
}

}  // namespace tobbel
