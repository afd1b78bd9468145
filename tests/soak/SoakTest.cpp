// Kills the game's saving at random moments, round after round, and checks after every kill that
// the store parses, the progress record reads back, nothing was kept aside (nothing was torn) and
// the progress never goes back, neither below the last store nor below the last save reported
// done. TOBBEL_SOAK_ROUNDS sets the number of rounds (scripts/soak runs many more).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "e2e/ChildProcess.h"

namespace tobbel {
namespace {

using test::ChildProcess;
namespace fs = std::filesystem;

struct Progress {
  int level = 0;  // place on the NEXT_LEVEL chain
  int stars = 0;
  int saves = 0;
  friend auto operator<=>(const Progress&, const Progress&) = default;
};

std::string Text(const Progress& p) {
  return std::to_string(p.level) + "/" + std::to_string(p.stars) + " after " +
         std::to_string(p.saves) + " saves";
}

int Rounds() {
  const char* rounds = std::getenv("TOBBEL_SOAK_ROUNDS");
  return rounds != nullptr ? std::atoi(rounds) : 200;
}

TEST(KillSoak, ProgressSurvivesSigkillAtAnyMomentOfASave) {
  const nlohmann::json config =
      nlohmann::json::parse(std::ifstream(std::string(TOBBEL_RESOURCES_DIR) + "/Data/Config.json"));
  std::map<std::string, int> place;
  for (std::string key = "000001"; key != "0"; key = config["LEVEL"][key]["NEXT_LEVEL"])
    place.emplace(key, static_cast<int>(place.size()));

  const fs::path data = fs::temp_directory_path() / ("tobbel-soak-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::string program = std::string(TOBBEL_BIN_DIR) + "/tobbel-soak-wins";
  std::mt19937 random(20240515);
  Progress stored;  // what the store held after the last kill
  int rounds = 0;
  int killedDuringPlay = 0;
  for (int round = 0; round < Rounds(); ++round) {
    ChildProcess child(program, {TOBBEL_RESOURCES_DIR, data.string(), std::to_string(round)});
    // Once the progress is read (a sanitizer build starts slowly), up to 15 ms: before the first
    // save, in the middle of the store's write, or between saves.
    ASSERT_TRUE(child.WaitForStderr("ready\n")) << "round " << round;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
    child.Signal(SIGKILL);
    const ChildProcess::Result r = child.Wait();
    ASSERT_FALSE(r.killedByGuard);
    if (r.signal == SIGKILL) ++killedDuringPlay;
    ++rounds;

    // The last save the child saw finished.
    Progress reported = stored;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string word;
      std::string level;
      Progress p;
      if (!(words >> word >> level >> p.stars >> p.saves) || word != "saved") continue;
      p.level = place.at(level);
      reported = p;
    }

    const fs::path file = data / "store.json";
    if (!fs::exists(file)) {
      ASSERT_EQ(stored, Progress{}) << "round " << round << ": the store vanished";
      continue;
    }
    std::ifstream in(file);
    const nlohmann::json store = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(store.is_object()) << "round " << round << ": the store does not parse";
    ASSERT_FALSE(store.contains("playerdata.bad")) << "round " << round;
    ASSERT_FALSE(fs::exists(data / "store.json.corrupt")) << "round " << round;
    const nlohmann::json record = nlohmann::json::parse(store["playerdata"].get<std::string>());
    const Progress now{place.at(record["level"].get<std::string>()), record["starCount"].get<int>(),
                       store["soakSaves"].get<int>()};
    ASSERT_GE(now, stored) << "round " << round << ": back from " << Text(stored) << " to "
                           << Text(now);
    ASSERT_GE(now, reported) << "round " << round << ": a finished save was lost ("
                             << Text(reported) << ", store " << Text(now) << ")";
    stored = now;
  }
  EXPECT_EQ(rounds, Rounds());
  EXPECT_GT(killedDuringPlay, Rounds() / 2) << "most kills must land while the game runs";
  EXPECT_GT(stored.saves, 0) << "no save ever landed";
  std::cout << rounds << " rounds, " << stored.saves << " saves, reached " << Text(stored) << "\n";
  fs::remove_all(data);
}

}  // namespace
}  // namespace tobbel
