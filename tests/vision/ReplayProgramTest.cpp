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

// tobbel-recognizer --vision --replay over a folder of one still photograph of a footballer
// (Debian's opencv-doc), ten times: one JSON line per picture and a summary, a box on him in
// every picture and no lock (he does not wave), and each picture with what was seen written by
// --debug-pictures.
TEST(ReplayProgram, AStillPhotographIsFoundAndNotLocked) {
  const fs::path photo = TOBBEL_PHOTO_DIR "/messi5.jpg";
  if (!fs::exists(photo)) FAIL() << photo << " missing: scripts/deps installs opencv-doc";
  const fs::path dir = fs::temp_directory_path() / ("tobbel-replay-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "footage");
  constexpr int kPictures = 10;
  for (int i = 0; i < kPictures; ++i)
    fs::copy_file(photo, dir / "footage" / ("still_" + std::to_string(i) + ".jpg"));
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
  ASSERT_EQ(static_cast<int>(frames.size()), kPictures);
  EXPECT_EQ(summary["frames"], kPictures);
  EXPECT_EQ(summary["locks"], 0);
  EXPECT_EQ(summary["actions"], nlohmann::json::object());
  EXPECT_EQ(frames.front()["phase"], "find");
  for (const auto& f : frames) {
    ASSERT_EQ(f["boxes"].size(), 1U) << f.dump();
    EXPECT_FALSE(f["lock"].get<bool>());
  }
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_EQ(frames[i]["phase"], "lock");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "seen"), {}), kPictures);
  fs::remove_all(dir);
}

// Without the pose model the program says which file is missing and stops.
TEST(ReplayProgram, AMissingModelIsAnErrorNamingIt) {
  const auto seen = ChildProcess::Run(
      TOBBEL_BIN_DIR "/tobbel-recognizer",
      {"--vision", "--replay", TOBBEL_PHOTO_DIR, "--model-dir", "/nonexistent-tobbel-models"});
  EXPECT_EQ(seen.exitCode, 1);
  EXPECT_NE(seen.err.find("/nonexistent-tobbel-models/pose_detector.onnx"), std::string::npos)
      << seen.err;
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
