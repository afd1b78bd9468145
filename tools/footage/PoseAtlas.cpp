/*
 * Loads a person's poses from one picture with alpha and a text index, then hands out each pose's
 * cell by name, with "stand" in place of unknown names.
 */
#include "footage/PoseAtlas.h"

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <vector>

namespace tobbel::footage {

PoseAtlas::PoseAtlas(const std::string& dir, const std::string& name, std::string& error) {
  const std::string base = dir + "/person_" + name;
  const cv::Mat rgba = cv::imread(base + ".png", cv::IMREAD_UNCHANGED);
  std::ifstream index(base + ".txt");
  if (rgba.empty() || rgba.channels() != 4 || !index) {
    error = "the rendered person " + base + ".png/.txt is missing or has no alpha";
    return;
  }
  std::vector<cv::Mat> planes;
  cv::split(rgba, planes);
  // The fourth plane is alpha, scaled so that 255 becomes 1.0; it must leave planes before the
  // merge, so bgr_ keeps three channels.
  planes[3].convertTo(alpha_, CV_32F, 1.0 / 255.0);
  planes.pop_back();
  cv::merge(planes, bgr_);
  const cv::Rect whole(0, 0, rgba.cols, rgba.rows);
  std::string line;
  while (std::getline(index, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind != "pose") continue;
    std::string pose;
    Cell cell;
    in >> pose >> cell.inAtlas.x >> cell.inAtlas.y >> cell.inAtlas.width >> cell.inAtlas.height >>
        cell.inPicture.x >> cell.inPicture.y;
    std::string joint;
    cv::Point2f at;
    // Running out of joints ends this loop with the stream failed, so the check below asks bad(),
    // not fail().
    while (in >> joint >> at.x >> at.y)
      cell.joints[joint] = at;
    // The intersection equals the cell only when it lies wholly inside the picture.
    if (in.bad() || (cell.inAtlas & whole) != cell.inAtlas || cell.inAtlas.area() == 0) {
      error = base + ".txt: a bad line: " + line;
      return;
    }
    cells_[pose] = cell;
  }
  if (!Has("stand")) error = base + ".txt has no standing pose";
}

const PoseAtlas::Cell& PoseAtlas::At(const std::string& pose) const {
  const auto found = cells_.find(pose);
  // Throws if "stand" was not loaded, so check the constructor's error first.
  return found != cells_.end() ? found->second : cells_.at("stand");
}

}  // namespace tobbel::footage
