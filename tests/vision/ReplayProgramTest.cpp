#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "e2e/ChildProcess.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;

// The two programs together: tobbel-footage writes a folder of pictures and the truth, and
// tobbel-recognizer --vision --replay reads it as the game would send it, one JSON line per
// picture and a summary, with each picture and what was seen written by --debug-pictures.
TEST(ReplayProgram, SeesTheFootageMakersMoves) {
  const fs::path dir = fs::temp_directory_path() / ("tobbel-replay-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "moves") << "0 wave\n4 jump\n5.5 left\n7 squat\n8.5 right\n";
  const auto made = ChildProcess::Run(TOBBEL_BIN_DIR "/tobbel-footage",
                                      {"--out", (dir / "footage").string(), "--script",
                                       (dir / "moves").string(), "--size", "320x240"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const auto seen = ChildProcess::Run(TOBBEL_BIN_DIR "/tobbel-recognizer",
                                      {"--vision", "--replay", (dir / "footage").string(),
                                       "--debug-pictures", (dir / "seen").string()});
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  std::istringstream lines(seen.out);
  std::string line;
  std::vector<nlohmann::json> frames;
  while (std::getline(lines, line))
    frames.push_back(nlohmann::json::parse(line));
  ASSERT_FALSE(frames.empty());
  const nlohmann::json summary = frames.back();
  frames.pop_back();
  // The pictures, less script.txt and truth.txt.
  const auto pictures = std::distance(fs::directory_iterator(dir / "footage"), {}) - 2;
  EXPECT_EQ(static_cast<long>(frames.size()), pictures);
  EXPECT_EQ(summary["frames"], frames.size());
  EXPECT_EQ(summary["locks"], 1);
  EXPECT_EQ(summary["lost"], 0);
  EXPECT_EQ(summary["actions"],
            nlohmann::json({{"20001", 1}, {"20002", 1}, {"20003", 1}, {"20004", 1}}));
  std::vector<int> order;
  for (const auto& f : frames) {
    if (f["action"] != -1) order.push_back(f["action"]);
    EXPECT_TRUE(f["phase"] == "find" || f["phase"] == "lock" || f["phase"] == "action");
  }
  EXPECT_EQ(order, (std::vector<int>{20003, 20002, 20004, 20001}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "seen"), {}), pictures);
  fs::remove_all(dir);
}

TEST(ReplayProgram, AFolderWithoutPicturesIsAnError) {
  const fs::path dir =
      fs::temp_directory_path() / ("tobbel-replay-empty-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto seen = ChildProcess::Run(TOBBEL_BIN_DIR "/tobbel-recognizer",
                                      {"--vision", "--replay", dir.string()});
  EXPECT_EQ(seen.exitCode, 1);
  EXPECT_NE(seen.err.find("no pictures"), std::string::npos) << seen.err;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tobbel
