/*
 * Turns the command line into an Options object, or into an exit code and a text for the terminal.
 * A single flag table drives both the parser and the help, so a new entry there is enough for both
 * to know the flag. Read calls Parse, which fills in defaults, splits each argument into name and
 * value and lets the table entry check and store the value. The first bad argument ends the parse
 * with a one-line message, and the partly filled options are dropped. Settings that depend on each
 * other are settled after the last argument.
 */
#include "main/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace tobbel {
namespace {

// Build settings (CMake cache variables TOBBEL_DEFAULT_*): where the servers and the recognition
// service are when nothing else is said. Development runs everything on this machine.
constexpr std::string_view kDefaultServer = TOBBEL_DEFAULT_SERVER;
// Takes effect only when neither --server nor --update-info-host is given, because a given
// --server replaces it as well.
constexpr std::string_view kDefaultUpdateInfoHost = TOBBEL_DEFAULT_UPDATE_INFO_HOST;
constexpr std::string_view kDefaultFallbackRecognition = TOBBEL_DEFAULT_FALLBACK_RECOGNITION;

// A window side beyond this is a typo, not a screen.
constexpr int kMaxWindowSide = 16384;

// Read appends this to each usage error, which is why it begins with a semicolon and has no full
// stop.
constexpr std::string_view kHint = "; try 'tobbel --help'";

// Reads a number only if it fills the whole text: "720" passes, while "720px" fails because
// from_chars stops at the "p" and end falls short. It serves both integers and doubles, so 2.5 is
// fine for a double. The value may already be written when the result is false, so callers must
// use it only after true.
template <class Number>
bool ParseWhole(std::string_view text, Number& value) {
  // Refusing a leading minus here is what keeps seconds and window sides from being negative; the
  // callers taking seconds have no check of their own for that.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// Host names and IPv4 addresses only: the ports are the system's own and are never given here.
bool IsHost(std::string_view text) {
  // 253 characters is the longest a DNS name can be in text form. A leading dash or dot is refused
  // before the characters are looked at one by one.
  if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.') {
    return false;
  }
  // A colon or slash fails here, so "example:8080" and anything with a scheme in front are
  // refused.
  for (const char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Four dotted decimal parts of 0..255, without leading zeros (which some readers take for octal).
bool IsIpv4(std::string_view text) {
  int parts = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view digits = text.substr(0, dot);
    unsigned value = 0;
    // The size tests come first so that front() is never called on empty digits. An empty part, as
    // in "1..2.3" or after a trailing dot, is then refused by ParseWhole. A lone "0" is allowed,
    // "01" is not.
    if (digits.size() > 3 || (digits.size() > 1 && digits.front() == '0') ||
        !ParseWhole(digits, value) || value > 255) {
      return false;
    }
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  // Too few or too many parts are caught only here: "1.2.3" leaves the loop with 3 and "1.2.3.4.5"
  // with 5.
  return parts == 4;
}

}  // namespace

// One flag: its name, the placeholder of its value (empty: takes none), its help line, and
// how it goes into the options. apply returns false with what was expected for a bad value.
struct Options::Flag {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
  bool (*apply)(Options& options, std::string_view value, std::string& expected);
};

const char* Options::SceneTemplate(Scene scene) {
  // There is no default case, so a compiler can warn when a new scene is added without a template.
  // Main leaves the switch and shares the final return.
  switch (scene) {
    case Scene::CameraTest:
      return "Scenes/CameraTest";
    case Scene::ActionTest:
      return "Scenes/ActionTest";
    case Scene::Main:
      break;
  }
  return "Scenes/Main";
}

std::span<const Options::Flag> Options::Flags() {
  // The order here is the order of the help text. The array size must be kept equal to the number
  // of entries: one too many does not compile, while one too few leaves a blank flag that prints
  // an empty help line. The handlers capture nothing, which is what lets them convert to the plain
  // function pointer in Flag.
  static const std::array<Flag, 19> flags = {{
      {"--headless", "", "no window and no audio device; real-time 60 fps loop",
       [](Options& o, std::string_view, std::string&) {
         o.headless_ = true;
         return true;
       }},
      {"--camera", "SOURCE",
       "synthetic, v4l2[:DEVICE] or images:DIR (default: v4l2 if a device exists)",
       [](Options& o, std::string_view v, std::string& expected) {
         // Set before any test, so that every failing path leaves Parse the wording for its
         // message. The other flags that take a value do the same.
         expected = "synthetic, v4l2, v4l2:DEVICE or images:DIR";
         if (v == "synthetic") {
           o.camera_ = {Camera::Kind::Synthetic, {}};
         } else if (v == "v4l2") {
           // The prefix is 5 characters long, so the size test refuses "v4l2:" with no device
           // after it; "images:" below is handled likewise with 7.
           o.camera_ = {Camera::Kind::V4l2, {}};
         } else if (v.starts_with("v4l2:") && v.size() > 5) {
           o.camera_ = {Camera::Kind::V4l2, std::string(v.substr(5))};
         } else if (v.starts_with("images:") && v.size() > 7) {
           o.camera_ = {Camera::Kind::Images, std::string(v.substr(7))};
         } else {
           return false;
         }
         return true;
       }},
      {"--scene", "NAME", "main, camera-test or action-test (default: main)",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "main, camera-test or action-test";
         if (v == "main") {
           o.scene_ = Scene::Main;
         } else if (v == "camera-test") {
           o.scene_ = Scene::CameraTest;
         } else if (v == "action-test") {
           o.scene_ = Scene::ActionTest;
         } else {
           return false;
         }
         return true;
       }},
      {"--data-dir", "DIR", "where the persistent store lives (default: $XDG_DATA_HOME/tobbel)",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a directory";
         o.dataDir_ = v;
         return !v.empty();
       }},
      {"--server", "HOST", "host of the version-check and usage-log endpoints",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a host name or IPv4 address";
         o.server_ = v;
         // Records that the flag was present, not that the host differs from the default. Parse
         // needs this after the loop to decide whether the update-info host follows the server.
         o.serverGiven_ = true;
         // The value is stored before it is checked. That does no harm, since Parse discards the
         // whole object when a handler returns false.
         return IsHost(v);
       }},
      {"--update-info-host", "HOST",
       "host of the update-info endpoint (default: the --server host)",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a host name or IPv4 address";
         o.updateInfoHost_ = v;
         o.updateInfoHostGiven_ = true;
         return IsHost(v);
       }},
      {"--fallback-recognition", "IPV4", "recognition address when the version check fails",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a dotted IPv4 address such as 192.168.1.20";
         o.fallbackRecognition_ = v;
         return IsIpv4(v);
       }},
      {"--resources", "DIR",
       "resource tree (default: ../share/tobbel beside the program, else the build's)",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a directory";
         o.resources_ = v;
         return !v.empty();
       }},
      {"--input-script", "FILE", "timed key presses, lines 'SECONDS KEY' or 'SECONDS quit'",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a file";
         o.inputScript_ = v;
         return !v.empty();
       }},
      {"--quit-after", "SECONDS", "quit cleanly after that much game time",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a non-negative number of seconds";
         double seconds = 0.0;
         // from_chars also reads "inf" and "nan"; neither is a time to wait.
         if (!ParseWhole(v, seconds) || !std::isfinite(seconds)) return false;
         o.quitAfter_ = seconds;
         return true;
       }},
      {"--debug", "", "the debug panel's destructive and level-skipping keys",
       [](Options& o, std::string_view, std::string&) {
         o.debug_ = true;
         return true;
       }},
      {"--verbose", "", "the whole debug log on stderr too (else errors and warnings alone)",
       [](Options& o, std::string_view, std::string&) {
         o.verbose_ = true;
         return true;
       }},
      {"--log-file", "FILE", "write the whole debug log and the error lines to FILE",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "a file";
         o.logFile_ = v;
         return !v.empty();
       }},
      {"--fullscreen", "", "fullscreen desktop window",
       [](Options& o, std::string_view, std::string&) {
         o.fullscreen_ = true;
         return true;
       }},
      {"--window", "WxH", "desktop window size (default: 1280x720)",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "WIDTHxHEIGHT such as 1280x720";
         // Splits at the first "x". In "1280x720x2" the second half is "720x2", which ParseWhole
         // refuses because of the leftover text.
         const std::size_t x = v.find('x');
         if (x == std::string_view::npos) return false;
         WindowSize size;
         if (!ParseWhole(v.substr(0, x), size.width) || !ParseWhole(v.substr(x + 1), size.height)) {
           return false;
         }
         // ParseWhole accepts 0, so the lower bound is needed to refuse sizes such as "0x720".
         if (size.width < 1 || size.height < 1 || size.width > kMaxWindowSide ||
             size.height > kMaxWindowSide) {
           return false;
         }
         o.window_ = size;
         return true;
       }},
      {"--renderer", "auto|gpu|software",
       "how the window draws; auto takes software when OpenGL is itself software (default: auto)",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "auto, gpu or software";
         const std::optional<RendererChoice::Mode> mode = RendererChoice::Parse(v);
         if (!mode) return false;
         o.renderer_ = *mode;
         return true;
       }},
      {"--screenshot-at", "SECONDS:FILE",
       "save the window's frame at that game time as a PNG (may be repeated)",
       [](Options& o, std::string_view v, std::string& expected) {
         expected = "SECONDS:FILE such as 2.5:shot.png";
         // Only the first colon separates, so the file name may contain more: "2.5:a:b.png" means
         // 2.5 seconds and the file "a:b.png". A colon at the very end would leave no file name
         // and is refused.
         const std::size_t colon = v.find(':');
         if (colon == std::string_view::npos || colon + 1 == v.size()) return false;
         double seconds = 0.0;
         if (!ParseWhole(v.substr(0, colon), seconds) || !std::isfinite(seconds)) return false;
         o.screenshots_.push_back({seconds, std::filesystem::path(v.substr(colon + 1))});
         return true;
       }},
      {"--version", "", "print the version and exit",
       [](Options& o, std::string_view, std::string&) {
         o.action_ = Action::Version;
         return true;
       }},
      {"--help", "", "print this help and exit",
       [](Options& o, std::string_view, std::string&) {
         o.action_ = Action::Help;
         return true;
       }},
  }};
  return flags;
}

std::optional<Options> Options::Parse(std::span<const std::string> args, std::string& error) {
  return Parse(args, error, [](const char* name) -> const char* { return std::getenv(name); });
}

// Takes the environment as a function, so a caller can supply its own variables instead of the
// process's. The defaults go in first and the flags then overwrite them one by one.
std::optional<Options> Options::Parse(std::span<const std::string> args, std::string& error,
                                      const Environment& environment) {
  Options options;
  options.dataDir_ = DefaultDataDir(environment);
  options.server_ = kDefaultServer;
  options.updateInfoHost_ = kDefaultUpdateInfoHost;
  options.fallbackRecognition_ = kDefaultFallbackRecognition;

  // The loop ends once --help or --version has changed the action, so "--help --bogus" prints the
  // help, while "--bogus --help" is an error because the unknown flag is met first.
  for (std::size_t i = 0; i < args.size() && options.action_ == Action::Run; ++i) {
    const std::string_view arg = args[i];
    if (!arg.starts_with("--")) {
      error = "unexpected argument '" + std::string(arg) + "'";
      return std::nullopt;
    }
    // Only the first "=" separates name and value, so a value may contain others. Without one,
    // substr(0, npos) gives the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const Flag* flag = nullptr;
    for (const Flag& f : Flags()) {
      // The name has to match completely; shortened forms such as "--head" stay unknown.
      if (f.name == name) flag = &f;
    }
    if (flag == nullptr) {
      error = "unknown flag '" + std::string(name) + "'";
      return std::nullopt;
    }

    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      // Even "--headless=" with nothing behind the sign is an error, since what counts is that a
      // value was attached.
      if (flag->valueName.empty()) {
        error = std::string(name) + " takes no value (got '" + std::string(value) + "')";
        return std::nullopt;
      }
    } else if (!flag->valueName.empty()) {
      // The end test must come first, as args[i + 1] does not exist for the last word. A value
      // that really begins with "--" can still be given in the "--flag=value" form, which skips
      // this check.
      if (i + 1 == args.size() || args[i + 1].starts_with("--")) {
        error = "missing value for " + std::string(name) + " (expected " +
                std::string(flag->valueName) + ")";
        return std::nullopt;
      }
      // Moves i on to the value, so the loop does not read it again as an argument.
      value = args[++i];
    }

    std::string expected;
    // For "--window 12" the handler finds no "x" and returns false, giving: bad value '12' for
    // --window: expected WIDTHxHEIGHT such as 1280x720.
    if (!flag->apply(options, value, expected)) {
      error = "bad value '" + std::string(value) + "' for " + std::string(name) + ": expected " +
              expected;
      return std::nullopt;
    }
  }
  // A family's own server answers every endpoint: the update info goes there too unless told apart.
  if (options.serverGiven_ && !options.updateInfoHostGiven_)
    options.updateInfoHost_ = options.server_;
  return options;
}

std::variant<Options, int> Options::Read(std::span<const std::string> args, std::ostream& out,
                                         std::ostream& err) {
  std::string error;
  std::optional<Options> options = Parse(args, error);
  if (!options) {
    err << "tobbel: " << error << kHint << '\n';
    return kUsageExitCode;
  }
  switch (options->action_) {
    case Action::Help:
      out << HelpText();
      return 0;
    case Action::Version:
      out << VersionText() << '\n';
      return 0;
    case Action::Run:
      break;
  }
  return std::move(*options);
}

std::string Options::HelpText() {
  std::string text = "usage: tobbel [FLAG]...\n";
  const auto left = [](const Flag& flag) {
    std::string words = "  " + std::string(flag.name);
    if (!flag.valueName.empty()) words += " " + std::string(flag.valueName);
    return words;
  };
  // A first pass finds the widest left part and adds two spaces, so the help lines start in one
  // column. The widest entries, such as "  --renderer auto|gpu|software", have 30 characters,
  // which puts the help at column 32. The resize below therefore only ever pads and never cuts.
  std::size_t column = 0;
  for (const Flag& flag : Flags())
    column = std::max(column, left(flag).size() + 2);
  for (const Flag& flag : Flags()) {
    std::string words = left(flag);
    words.resize(column, ' ');
    text += words;
    text += flag.help;
    text += '\n';
  }
  text +=
      "\nkeys (they also stand in for the body):\n"
      "  Left, Right (A, D)  step left or right; in menus, move the selection or change a value\n"
      "  Up (W)              jump; in menus, the entry above\n"
      "  Down (S)            squat; in menus, the entry below\n"
      "  Return              confirm (a controller's A button)\n"
      "  Escape, Backspace   back; twice quits (a controller's B button)\n"
      "  P                   the parents' screen: volumes, full screen, the privacy documents,\n"
      "                      the levels reached, start over (the menu key, a controller's Start)\n"
      "  mouse               click or tap the menus' buttons; the wheel scrolls a document\n";
  return text;
}

std::string Options::VersionText() {
  return std::string("tobbel ") + TOBBEL_VERSION;
}

std::filesystem::path Options::DefaultDataDir(const Environment& environment) {
  const char* dataHome = environment("XDG_DATA_HOME");
  // Relative values are to be ignored, so a stray setting cannot scatter stores by the
  // working directory.
  if (dataHome != nullptr && *dataHome == '/') return std::filesystem::path(dataHome) / "tobbel";
  // Reached when XDG_DATA_HOME is unset, empty or relative. An empty HOME counts as unset, and the
  // user database is asked next; its pw_dir is copied into homeDir at once, because getpwuid
  // returns storage that later calls may overwrite.
  const char* home = environment("HOME");
  std::filesystem::path homeDir;
  if (home != nullptr && *home != '\0') {
    homeDir = home;
  } else if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir) {
    homeDir = entry->pw_dir;
  } else {
    homeDir = ".";  // no home at all (a bare container): the working directory
  }
  return homeDir / ".local" / "share" / "tobbel";
}

}  // namespace tobbel
