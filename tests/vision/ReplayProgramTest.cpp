#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ChildProcess.h"
#include "vision/BodyAnalyzer.h"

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

// A model folder with the wrong files is refused at start, with a line naming the wrong one,
// by the service and by the replay alike; nothing aborts on a picture.
TEST(ReplayProgram, AWrongModelIsRefusedAtStartNamingItsFile) {
  const fs::path built = vision::BodyAnalyzer::DefaultModelDir();
  const fs::path detector = built / "pose_detector.onnx";
  const fs::path landmarks = built / "pose_landmark_lite.onnx";
  const fs::path dir =
      fs::temp_directory_path() / ("tobbel-wrong-model-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "text.onnx") << "not a model\n";
  struct Case {
    const char* name;
    fs::path asDetector;
    fs::path asLandmarks;
    const char* named;  // the file the refusal names
    const char* says;
  };
  const Case cases[] = {
      {"the two swapped", landmarks, detector, "pose_detector.onnx", "not the person detector"},
      {"the detector twice", detector, detector, "pose_landmark_lite.onnx",
       "not the pose landmark model"},
      {"text for the detector", dir / "text.onnx", landmarks, "pose_detector.onnx", "no model"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path models = dir / std::to_string(n++);
    fs::create_directories(models);
    fs::copy_file(c.asDetector, models / "pose_detector.onnx");
    fs::copy_file(c.asLandmarks, models / "pose_landmark_lite.onnx");
    const std::vector<std::vector<std::string>> runs{
        {"--vision", "--replay", TOBBEL_PHOTO_DIR, "--model-dir", models.string()},
        {"--vision", "--listen", "127.21.0.9", "--port", "0", "--model-dir", models.string()}};
    for (const auto& args : runs) {
      const auto seen = ChildProcess::Run(TOBBEL_BIN_DIR "/tobbel-recognizer", args);
      EXPECT_EQ(seen.exitCode, 1) << c.name << " " << args[1] << ": " << seen.err;
      EXPECT_EQ(seen.signal, 0) << c.name << " " << args[1];
      EXPECT_NE(seen.err.find((models / c.named).string()), std::string::npos)
          << c.name << " " << args[1] << ": " << seen.err;
      EXPECT_NE(seen.err.find(c.says), std::string::npos) << c.name << ": " << seen.err;
    }
  }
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
