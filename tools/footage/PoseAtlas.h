#pragma once

#include <map>
#include <opencv2/core.hpp>
#include <string>

namespace tobbel::footage {

// One rendered person's poses (tools/render/render_people.py): an RGBA atlas of the figures,
// each cut to its outline, and an index of where each sits in the fixed camera's picture, with
// the joints there. All poses share the camera, so placing them by one transform keeps the
// feet where they stand.
class PoseAtlas {
 public:
  struct Cell {
    cv::Rect inAtlas;
    cv::Point2f inPicture;  // the cell's top left in the camera's picture
    std::map<std::string, cv::Point2f> joints;
  };

  // Reads person_<name>.png and person_<name>.txt from dir; error says what is wrong.
  PoseAtlas(const std::string& dir, const std::string& name, std::string& error);

  [[nodiscard]] bool Has(const std::string& pose) const { return cells_.count(pose) != 0; }
  // The named pose; the standing one for a name not rendered.
  [[nodiscard]] const Cell& At(const std::string& pose) const;
  // The poses' colours (BGR) and coverage (CV_32F, 0..1), indexed by Cell::inAtlas.
  [[nodiscard]] const cv::Mat& Colour() const { return bgr_; }
  [[nodiscard]] const cv::Mat& Alpha() const { return alpha_; }

 private:
  std::map<std::string, Cell> cells_;
  cv::Mat bgr_;
  cv::Mat alpha_;
};

}  // namespace tobbel::footage
