// tobbel-levels: looks at the level set of a configuration.
//   show KEY [--seed N] [--config FILE]  one built level as a grid
//   check [FILE]                         configuration check and a sweep of 1,000 builds a level
// Exit status: 0 fine, 1 a fault found (or the configuration unreadable), 2 bad usage.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "LevelGridText.h"
#include "LevelSweep.h"
#include "app/DataManager.h"
#include "app/NAME_CONFIG.h"
#include "level/BuilderMap.h"
#include "level/ConfigChecker.h"
#include "platform/resource/FileReader.h"
#include "platform/resource/JsonReader.h"

namespace {

using tobbel::DataManager;
using tobbel::DicData;

constexpr int kOk = 0;
constexpr int kFault = 1;
constexpr int kUsage = 2;
// The usage text spells this number out as 1,000, so the two have to change together.
constexpr int kBuildsPerLevel = 1000;

constexpr const char* kUsageText =
    "usage: tobbel-levels show KEY [--seed N] [--config FILE]\n"
    "       tobbel-levels check [FILE]\n"
    "       tobbel-levels --help\n"
    "\n"
    "show   builds level KEY once and prints its grid, top row first: each cell as its\n"
    "       operator and operand, pairs in brackets, monsters as M and the boss as B, with the\n"
    "       values the hero can carry into every monster. --seed N builds the same level again.\n"
    "check  checks the configuration (default: the shipped one), builds every level 1,000 times\n"
    "       and reports the range of hero values each reaches; values below 0 or above 999 are\n"
    "       faults.\n"
    "\n"
    "exit status: 0 fine, 1 fault found or configuration unreadable, 2 bad usage\n";

// The folder is a macro fixed when the tool is compiled, so the default doesn't depend on the
// working directory.
std::string DefaultConfig() {
  return std::string(TOBBEL_RESOURCE_DIR) + "/Data/Config.json";
}

// nullopt with exit 2 (a special file or folder given, one line) or 1 (unreadable or faulty).
std::optional<DicData> ReadConfig(const std::string& file, int& exitCode) {
  tobbel::FileReader::Result read =
      tobbel::FileReader::Read(file, tobbel::JsonReader::kConfigBytes);
  if (!read.text) {
    std::cerr << "tobbel-levels: " << read.error << "\n";
    // A path that isn't a regular file counts as a wrong argument (2); other read faults count as
    // an unreadable configuration (1).
    exitCode = read.fault == tobbel::FileReader::Fault::NotRegular ? kUsage : kFault;
    return std::nullopt;
  }
  std::string error;
  auto data = DataManager::Parse(*read.text, &error);
  if (!data) {
    std::cerr << file << ":\n" << error << "\n";
    // No return is needed here: data is empty and goes back as nullopt below. exitCode is written
    // only on failure, so callers may read it only when they got nothing.
    exitCode = kFault;
  }
  return data;
}

// from_chars takes no leading space or plus sign and reports overflow, so 4294967296 is refused.
// Comparing end with the end of the text refuses "12x", which would otherwise read as 12.
std::optional<std::uint32_t> ReadSeed(std::string_view text) {
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

// Returns the exit status so that callers can report and leave in one statement.
int Usage(const std::string& problem) {
  std::cerr << "tobbel-levels: " << problem << "\n" << kUsageText;
  return kUsage;
}

// Checks in order the arguments, the configuration and the key before it builds. Problems go to
// stderr, which leaves stdout to the seed and the grid.
int Show(const std::vector<std::string_view>& args) {
  std::optional<std::string_view> key;
  std::optional<std::uint32_t> seed;
  std::string file = DefaultConfig();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--seed" || args[i] == "--config") {
      if (i + 1 == args.size()) return Usage(std::string(args[i]) + " needs a value");
      const std::string_view value = args[++i];
      // i already points at the value, so the option's name is one place back.
      if (args[i - 1] == "--config") {
        file = value;
      } else if (!(seed = ReadSeed(value))) {
        return Usage("not a seed: " + std::string(value));
      }
    } else if (!key && !args[i].starts_with("--")) {
      key = args[i];
    } else {
      return Usage("unexpected argument " + std::string(args[i]));
    }
  }
  if (!key) return Usage("show needs a level key");

  int exitCode = kOk;
  const auto data = ReadConfig(file, exitCode);
  if (!data) return exitCode;
  // A level is built only from a sound configuration: outside the bounds a build takes long.
  if (const auto faults = tobbel::ConfigChecker::Check(*data); !faults.empty()) {
    for (const std::string& line : faults)
      std::cerr << "fault: " << line << "\n";
    std::cerr << faults.size() << " fault(s); level not built\n";
    return kFault;
  }
  const DataManager config(*data);
  const auto levels = data->find(tobbel::NAME_CONFIG::LEVEL);
  // The end test must come first, because a configuration may lack the level form and its iterator
  // can't be followed then.
  if (levels == data->end() || !levels->second.contains(*key)) {
    return Usage("no level " + std::string(*key) + " in " + file);
  }
  // Without --seed a random one is drawn. It is printed above the grid, so the same level can be
  // built again.
  if (!seed) seed = std::random_device{}();
  // Has to come right before the build: both halves of the generator are shared state, and other
  // draws in between would change the level.
  tobbel::LevelSweep::SeedBuild(*seed);
  std::shared_ptr<tobbel::DataStage> stage;
  tobbel::BuilderMap(config).Build(*key, stage);
  std::cout << "seed " << *seed << "\n" << tobbel::LevelGridText::Format(*stage);
  return kOk;
}

// Works in two stages: the faults of the configuration itself, and only if there are none, the
// sweep. Both add to the same count, which decides the exit status.
int Check(const std::vector<std::string_view>& args) {
  if (args.size() > 1) return Usage("check takes at most one FILE");
  if (!args.empty() && args[0].starts_with("--")) {
    return Usage("unexpected argument " + std::string(args[0]));
  }
  const std::string file = args.empty() ? DefaultConfig() : std::string(args[0]);
  int exitCode = kOk;
  const auto data = ReadConfig(file, exitCode);
  if (!data) return exitCode;

  int faults = 0;
  std::cout << "configuration " << file << "\n";
  // Faults are this command's result and go to stdout, unlike in Show, where they are the reason
  // for not building.
  for (const std::string& line : tobbel::ConfigChecker::Check(*data)) {
    std::cout << "fault: " << line << "\n";
    ++faults;
  }
  // Building faulty levels would only add follow-on faults (and outside the bounds, take long).
  if (faults > 0) {
    // printf follows cout here; the standard streams are synchronised by default, so the lines
    // keep their order.
    std::printf("%d fault(s); levels not built\n", faults);
    return kFault;
  }

  const DataManager config(*data);
  const auto levels = tobbel::LevelSweep::Run(config, kBuildsPerLevel);
  // The column widths repeat those of the row format below; change them together.
  std::printf("%-8s %-10s %-10s %-5s %s\n", "level", "theme", "questions", "rows", "hero values");
  for (const auto& level : levels) {
    // Shown as a range even when both ends agree, as in "5-5".
    const std::string questions =
        std::to_string(level.fewestQuestions) + "-" + std::to_string(level.mostQuestions);
    std::printf("%-8s %-10s %-10s %-5d %d..%d\n", level.key.c_str(), level.theme.c_str(),
                questions.c_str(), level.mostRows, level.lowest, level.highest);
  }
  // A second pass, so the table stays in one piece and the faults follow it. One level can add two
  // faults, one for its values and one for fallbacks.
  for (const auto& level : levels) {
    if (level.leavingBuilds > 0) {
      ++faults;
      // The printed seed goes through the same SeedBuild in Show, so the command gives back the
      // first build that left the range.
      std::printf(
          "fault: level %s leaves %d..%d in %d of %d builds (values %d..%d); first: "
          "tobbel-levels show %s --seed %u\n",
          level.key.c_str(), tobbel::LevelSweep::kLowestSensible,
          tobbel::LevelSweep::kHighestSensible, level.leavingBuilds, kBuildsPerLevel, level.lowest,
          level.highest, level.key.c_str(), level.firstLeavingSeed);
    }
    if (level.generatorFallbacks > 0) {
      ++faults;
      std::printf("fault: level %s made the generator fall back in %d of %d builds\n",
                  level.key.c_str(), level.generatorFallbacks, kBuildsPerLevel);
    }
  }
  if (faults > 0) {
    std::printf("%d fault(s)\n", faults);
    return kFault;
  }
  // Reached only with no faults at all, which is what lets it speak for every level.
  std::printf("%zu levels, every hero value within %d..%d\n", levels.size(),
              tobbel::LevelSweep::kLowestSensible, tobbel::LevelSweep::kHighestSensible);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string_view command = args.front();
  // Removes the command, so Show and Check see only their own arguments. The view in command stays
  // valid because it points into argv, not into the vector.
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsageText;
    return kOk;
  }
  if (command == "show") return Show(args);
  if (command == "check") return Check(args);
  return Usage("unknown command " + std::string(command));
}
