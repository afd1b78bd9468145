// The progress page says what the game showed. The built game plays headless on a level table of
// its own (tests/fixtures/progress_config: level 1 is won on any path with every heart, so with
// more stars than the three it asks; level 2 is lost on any path at its only fight, with its only
// heart), beside the stand-in service and tobbel-server on a loopback address of their own. A
// first run wins level 1 and loses level 2; a second one leaves level 2 by the parents' "start
// over" and wins level 1 again. The wins, the losses and the stars the map lit, as the game's own
// lines and store tell them, are what the server's JSON and page show.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace tobbel {
namespace {

using test::ChildProcess;
namespace fs = std::filesystem;

const std::string kBin = TOBBEL_BIN_DIR;
constexpr const char* kHost = "127.26.0.12";
constexpr int kPort = 25608;  // the game's own
constexpr std::chrono::seconds kPlayGuard{150};

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// What the game said it did: "level won: L stars N", "level lost: L", and for each win
// "map stars: L added_lit_asked (won N)".
struct GameSaid {
  int wins = 0;
  int fails = 0;
  int lit = 0;     // stars the map lit
  int earned = 0;  // the wins' own stars
};
GameSaid Said(const std::string& err) {
  GameSaid said;
  said.wins = static_cast<int>(Count(err, "level won: "));
  said.fails = static_cast<int>(Count(err, "level lost: "));
  const std::string mark = "map stars: ";
  for (std::size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
    std::istringstream line(err.substr(at + mark.size(), err.find('\n', at) - at - mark.size()));
    std::string level, figures, won;
    int earned = 0;
    line >> level >> figures >> won >> earned;
    said.lit += std::stoi(figures.substr(0, figures.find('_')));
    said.earned += earned;
  }
  return said;
}

struct PageSays {
  int wins = 0;
  int fails = 0;
  int lit = 0;
  bool unknownStars = false;
};

struct ProgressRoad : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-progress-road-" + std::to_string(getpid()));
  httplib::Client client{kHost, kPort};

  void SetUp() override {
    fs::remove_all(dir);
    // The shipped tree with the level table swapped for the fixture's.
    fs::create_directories(dir / "resources");
    for (const auto& entry : fs::directory_iterator(TOBBEL_RESOURCES_DIR)) {
      if (entry.path().filename() != "Data")
        fs::create_directory_symlink(entry.path(), dir / "resources" / entry.path().filename());
    }
    fs::create_directory_symlink(fs::path(TOBBEL_TEST_FIXTURES) / "progress_config" / "Data",
                                 dir / "resources" / "Data");
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> Game(const std::string& script) const {
    return {"--headless",     "--verbose",
            "--server",       kHost,
            "--camera",       "synthetic",
            "--data-dir",     (dir / "game").string(),
            "--resources",    (dir / "resources").string(),
            "--input-script", (dir / script).string()};
  }
  // Lines "SECONDS KEY"; `upFrom`: a jump every half second from then on, as a child keeps
  // jumping (a jump the hero cannot make yet waits or is refused).
  void Script(const std::string& name, std::vector<std::string> lines, double upFrom) const {
    std::ofstream out(dir / name);
    for (const std::string& line : lines)
      out << line << '\n';
    for (double t = upFrom; t < upFrom + 120.0; t += 0.5)
      out << t << " Up\n";
  }
  // The saved progress as the game keeps it.
  [[nodiscard]] nlohmann::json Progress() const {
    std::ifstream in(dir / "game" / "store.json");
    const auto store = nlohmann::json::parse(in, nullptr, false);
    if (!store.is_object() || !store.contains("playerdata")) return nullptr;
    return nlohmann::json::parse(store["playerdata"].get<std::string>(), nullptr, false);
  }
  [[nodiscard]] std::string DeviceId() {
    const auto list = client.Get("/api/devices");
    if (!list || list->status != 200) return "";
    const auto json = nlohmann::json::parse(list->body, nullptr, false);
    if (!json.is_array() || json.size() != 1) return "";
    return std::to_string(json[0]["id"].get<long long>());
  }
  [[nodiscard]] std::string Days() {
    const auto reply = client.Get("/api/devices/" + DeviceId() + "/days");
    return reply && reply->status == 200 ? reply->body : std::string("(no reply)");
  }
  // The device's days in the JSON, summed.
  [[nodiscard]] PageSays Json() {
    PageSays says;
    const auto days = nlohmann::json::parse(Days(), nullptr, false);
    if (!days.is_object()) return says;
    for (const auto& day : days["days"]) {
      says.wins += day["levelsWon"].get<int>();
      says.fails += day["levelsFailed"].get<int>();
      if (day["mapStars"].is_null()) {
        says.unknownStars = true;
      } else {
        says.lit += day["mapStars"].get<int>();
      }
    }
    return says;
  }
  // Waits until the server has what the game said (its records go out as they are made), reading
  // the game's output meanwhile so that it never stalls on a full pipe.
  bool ServerHas(const GameSaid& said, ChildProcess* game = nullptr) {
    for (int waits = 0; waits < 30; ++waits) {
      const PageSays json = Json();
      if (json.wins == said.wins && json.fails == said.fails && json.lit == said.lit) return true;
      if (game != nullptr) {
        (void)game->WaitForStderr("(a line never written)", std::chrono::seconds(1));
      } else {
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    }
    return false;
  }
  // The device page's table of days, summed: the columns date, play time, levels started, won,
  // lost, stars lit, highest level and moves.
  [[nodiscard]] PageSays Page() {
    PageSays says;
    const auto page = client.Get("/?device=" + DeviceId());
    if (!page || page->status != 200) return says;
    const std::string& html = page->body;
    EXPECT_NE(html.find("<th>点亮星星</th>"), std::string::npos);
    std::size_t at = html.find("<tbody>");
    const std::size_t end = html.find("</tbody>", at);
    while ((at = html.find("<tr>", at)) != std::string::npos && at < end) {
      std::vector<std::string> cells;
      const std::size_t rowEnd = html.find("</tr>", at);
      for (std::size_t cell = html.find("<td>", at); cell < rowEnd;
           cell = html.find("<td>", cell + 1))
        cells.push_back(html.substr(cell + 4, html.find("</td>", cell) - cell - 4));
      at = rowEnd;
      if (cells.size() != 8) {
        ADD_FAILURE() << "a row of " << cells.size() << " cells";
        continue;
      }
      says.wins += std::stoi(cells[3]);
      says.fails += std::stoi(cells[4]);
      if (cells[5] == "—") {
        says.unknownStars = true;
      } else {
        says.lit += std::stoi(cells[5]);
      }
    }
    return says;
  }
};

TEST_F(ProgressRoad, ThePageCountsTheWinsLossesAndStarsTheGameShowed) {
  ChildProcess server(kBin + "/tobbel-server",
                      {"--listen", kHost, "--data-dir", (dir / "server").string()});
  ASSERT_TRUE(server.WaitForStderr("progress page:")) << "tobbel-server did not start";
  ChildProcess service(kBin + "/tobbel-recognizer", {"--listen", kHost});
  ASSERT_TRUE(service.WaitForStderr("listening")) << "the stand-in did not start";

  // The first run: consent, then jumps all along: level 1 won, the jump on, level 2 lost.
  Script("first.txt", {"2.0 Return"}, 3.0);
  GameSaid first;
  double levelAfter = 0;  // seconds from the start to the first level's, as this machine goes
  {
    const auto started = std::chrono::steady_clock::now();
    ChildProcess game(kBin + "/tobbel", Game("first.txt"));
    ASSERT_TRUE(game.WaitForStderr("level start: 000001", kPlayGuard))
        << game.Wait(std::chrono::seconds(1)).err;
    levelAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(game.WaitForStderr("level lost: 000002", kPlayGuard))
        << game.Wait(std::chrono::seconds(1)).err;
    // Nothing more can be won or lost for seconds: the fail screen, the new level's flight.
    EXPECT_TRUE(ServerHas(Said(game.ErrSoFar()), &game)) << Days();
    game.Signal(SIGTERM);
    const ChildProcess::Result r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("End Http Post Error"), std::string::npos) << r.err;
    first = Said(r.err);
  }
  EXPECT_EQ(first.wins, 1);
  EXPECT_GE(first.fails, 1);
  EXPECT_EQ(first.lit, 3) << "a level of three stars, won";
  EXPECT_GT(first.earned, first.lit) << "the win earned more than the level asks";
  EXPECT_EQ(Progress(), nlohmann::json::parse(R"({"level":"000002","starCount":0})"));
  ASSERT_TRUE(ServerHas(first)) << "the server has not what the first run did: " << Days();

  // The second run: level 2 again, left once in play by the parents' screen (later than the
  // first run took to its level and the opening flight): its seventh row below the first,
  // confirmed three times; then jumps from before level 1's opening flight ends.
  const double p = std::max(22.0, levelAfter + 10.0);
  std::vector<std::string> parents{std::to_string(p) + " P"};
  for (int row = 0; row < 7; ++row)
    parents.push_back(std::to_string(p + 0.5 + (0.4 * row)) + " Down");
  for (const double at : {4.0, 4.5, 5.0})
    parents.push_back(std::to_string(p + at) + " Return");
  Script("second.txt", parents, p + 7.0);
  GameSaid second;
  {
    ChildProcess game(kBin + "/tobbel", Game("second.txt"));
    ASSERT_TRUE(game.WaitForStderr("map stars: 000001", kPlayGuard))
        << game.Wait(std::chrono::seconds(1)).err;
    const GameSaid now = Said(game.ErrSoFar());
    EXPECT_TRUE(
        ServerHas({first.wins + now.wins, first.fails + now.fails, first.lit + now.lit}, &game))
        << Days();
    game.Signal(SIGTERM);
    const ChildProcess::Result r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    second = Said(r.err);
    // Level 2 was in play (its first monster worked out at the opening's end) when it was left.
    const std::size_t started = r.err.find("level start: 000002");
    const std::size_t opened = r.err.find("boss---------", started);
    const std::size_t left = r.err.find("parents: started over");
    ASSERT_NE(left, std::string::npos) << r.err;
    EXPECT_LT(started, opened);
    EXPECT_LT(opened, left) << "the parents' screen came before level 2 was in play";
    EXPECT_NE(r.err.find("level start: 000001", left), std::string::npos);
    EXPECT_EQ(Count(r.err, "level left: 000002"), 1U) << "and the game says it was left";
  }
  EXPECT_EQ(second.wins, 1);
  EXPECT_EQ(second.fails, 0) << "leaving a level is not losing it";
  EXPECT_EQ(second.lit, 3) << "started over: level 1's three stars again";
  EXPECT_EQ(Progress(), nlohmann::json::parse(R"({"level":"000002","starCount":0})"));

  const GameSaid total{first.wins + second.wins, first.fails + second.fails, first.lit + second.lit,
                       first.earned + second.earned};
  ASSERT_TRUE(ServerHas(total)) << "the server has not what the game did: " << Days();
  const PageSays page = Page();
  EXPECT_EQ(page.wins, total.wins);
  EXPECT_EQ(page.fails, total.fails);
  EXPECT_EQ(page.lit, total.lit) << "not the " << total.earned << " stars the wins earned";
  EXPECT_FALSE(page.unknownStars);

  service.Signal(SIGTERM);
  (void)service.Wait();
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait().exitCode, 0);
}

}  // namespace
}  // namespace tobbel
