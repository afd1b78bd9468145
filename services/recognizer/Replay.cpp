/*
 * Feeds a folder of pictures through one PhaseRunner as if they were camera frames, writing a JSON
 * line for each and a summary line at the end. The same runner sees the whole sequence, so the
 * order and the times given to it matter. An unreadable picture, a failed analysis or a failed
 * debug picture ends the run with 1 and no summary, though lines already written stay.
 */
#include "Replay.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "DebugPictures.h"
#include "PictureFiles.h"
#include "vision/PhaseRunner.h"

namespace tobbel::recognizer {
namespace {

namespace fs = std::filesystem;

bool IsPicture(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

}  // namespace

int Replay::Run(const Settings& settings, std::ostream& out, std::ostream& errors) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(settings.folder, ec))
    if (e.is_regular_file() && IsPicture(e.path())) files.push_back(e.path());
  if (ec || files.empty()) {
    errors << "tobbel-recognizer: no pictures in " << settings.folder.string() << "\n";
    return 1;
  }
  // Directory order is unspecified. The sort compares names as text, so 10.jpg comes before 2.jpg
  // and frame numbers need leading zeros.
  std::sort(files.begin(), files.end());
  std::unique_ptr<DebugPictures> debug;
  if (!settings.debugFolder.empty()) debug = std::make_unique<DebugPictures>(settings.debugFolder);
  // Held by pointer so that the runner built inside the try block can outlive it.
  std::unique_ptr<vision::PhaseRunner> made;
  try {
    made = std::make_unique<vision::PhaseRunner>(settings.modelDir);
  } catch (const std::exception& e) {
    errors << "tobbel-recognizer: " << e.what() << "\n";
    return 1;
  }
  vision::PhaseRunner& runner = *made;
  int locks = 0;
  int losses = 0;
  std::map<int, int> actions;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const cv::Mat picture = PictureFiles::Read(files[i]);
    if (picture.empty()) {
      errors << "tobbel-recognizer: cannot read " << files[i].string() << "\n";
      return 1;
    }
    // Time follows the index, not the clock: at 15 fps picture 30 is at 2.0 seconds, however long
    // the analysis takes. The rate must be above zero.
    const double seconds = static_cast<double>(i) / settings.fps;
    vision::PhaseRunner::Frame frame;
    try {
      frame = runner.Next(picture, seconds);
    } catch (const cv::Exception& e) {
      // The plain err text is preferred to the longer what(), and only its first line is kept;
      // without a line break, find gives npos and substr keeps it all.
      const std::string what = e.err.empty() ? e.what() : e.err;
      errors << "tobbel-recognizer: the analysis failed on " << files[i].string() << ": "
             << what.substr(0, what.find('\n')) << "\n";
      return 1;
    }
    nlohmann::ordered_json line;
    line["frame"] = files[i].filename().string();
    line["seconds"] = seconds;
    line["phase"] = vision::PhaseRunner::Name(frame.phase);
    nlohmann::json boxes = nlohmann::json::array();
    for (const vision::Box& b : frame.boxes)
      boxes.push_back({b.x1, b.y1, b.x2, b.y2});
    line["boxes"] = boxes;
    line["lock"] = frame.locked;
    line["action"] = static_cast<int>(frame.action);
    out << line.dump() << "\n";
    // A locked picture in another phase does not add to this count.
    if (frame.phase == vision::PhaseRunner::Phase::Lock && frame.locked) ++locks;
    if (frame.lost) ++losses;
    if (frame.action != ActionCode::None) ++actions[static_cast<int>(frame.action)];
    // The index becomes the file number, so seen_000042.jpg belongs to the 43rd output line.
    if (debug && !debug->Write(picture, frame, static_cast<int>(i))) {
      errors << "tobbel-recognizer: cannot write debug pictures to " << settings.debugFolder
             << "\n";
      return 1;
    }
  }
  nlohmann::ordered_json summary;
  summary["summary"] = true;
  summary["frames"] = files.size();
  summary["locks"] = locks;
  summary["lost"] = losses;
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (const auto& [code, n] : actions)
    counts[std::to_string(code)] = n;
  summary["actions"] = counts;
  out << summary.dump() << "\n";
  return 0;
}

}  // namespace tobbel::recognizer
