#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <random>
#include <string>
#include <vector>

#include "footage/FootageScript.h"
#include "footage/PoseAtlas.h"

namespace tobbel::footage {

// Test footage of rendered 3-D children (tools/render: a MakeHuman person of Debian's
// morse-simulator-data given a child's proportions, three sets of skin, clothes and hair, posed
// through the moves): the poses of the committed atlases shown in turn by the script over a real
// room's wall, with a webcam's faults (WebcamFaults, a shake, JPEG at quality 75 by the caller).
// The jump crouches for kCrouchSeconds, rises, flies and lands; the squat goes down, holds and
// comes up; a step moves the legs as the body goes a third of the picture sideways; the wave
// raises either arm, out at the shoulder or high, and swings the forearm twice a second.
// Optional: close (the hand at the top edge, the feet out), near, middle, far; a passer-by (another
// of the children, walking) behind or in front; rooms of several colours, the light's level and
// colour, a lamp switching on.
class RenderedFootage {
 public:
  static constexpr double kWaveSeconds = 2.0;
  static constexpr double kCrouchSeconds = 0.12;
  static constexpr double kAirSeconds = 0.5;
  static constexpr double kLandSeconds = 0.15;
  static constexpr double kSquatDown = 0.3;
  static constexpr double kSquatHold = 0.4;
  static constexpr double kStepSeconds = 0.4;
  static constexpr int kPeople = 3;
  static constexpr int kRooms = 4;

  enum class Distance { Close, Near, Middle, Far };
  struct Settings {
    int width = 640;
    int height = 480;
    double fps = 30.0;
    Distance distance = Distance::Middle;
    bool passerBy = false;
    bool passerInFront = false;  // the passer-by crosses in front of the child, as big
    double passerFrom = 0.0;     // when the passer-by first comes in; it crosses in 4 s every 9 s
    int room = 0;                // 0 the grey wall and door, 1 blue, 2 green, 3 warm pink walls
    float light = 1.0F;          // the room's light: 0.15 is a dark room
    bool warmLight = false;      // a yellow lamp's light instead of daylight
    bool lamp = false;           // a lamp switching on halfway, the exposure catching up
    int person = 0;              // which child: 0 ana, 1 ben, 2 cleo
    bool rightArm = false;       // the child's right arm waves (the left by default)
    bool highWave = false;       // the upper arm held high, not out at the shoulder's height
    // How deep each jump's crouch goes before the take-off: the hips' drop in body sizes, down to
    // the deepest rendered crouch within it (0.05, 0.21 and 0.44 are rendered). 0: no crouch.
    float crouch = 0.3F;
    unsigned seed = 1;
    std::string renderDir;  // the atlases; empty: the ones committed beside this tool
    std::string photoDir = "/usr/share/doc/opencv-doc/examples/data";
  };
  struct Move {
    double seconds = 0.0;
    std::string move;
  };

  [[nodiscard]] static std::string DefaultRenderDir();
  [[nodiscard]] static const char* PersonName(int person);

  // Only the moves wave, jump, squat, left and right are made here. error says what is wrong.
  RenderedFootage(Settings settings, FootageScript script, std::string& error);

  [[nodiscard]] int Frames() const { return frames_; }
  [[nodiscard]] double Seconds(int frame) const { return frame / settings_.fps; }
  [[nodiscard]] const std::vector<Move>& Truth() const { return truth_; }
  // One picture, in BGR order.
  void Draw(int frame, cv::Mat& bgr);
  // The pose the child shows at `seconds` and how far it is moved (picture pixels).
  [[nodiscard]] std::string PoseAt(double seconds, cv::Point2f& moved) const;
  // Where the child's hips are at `seconds` (without the shake), and its shoulder-to-hip length,
  // in picture pixels.
  [[nodiscard]] cv::Point2f HipsAt(double seconds) const;
  [[nodiscard]] float BodySize() const { return size_ * scale_; }

 private:
  // The cell drawn with the camera's picture point `from` at `to`, `scale` times as big.
  static void Place(cv::Mat& canvas, const PoseAtlas& atlas, const PoseAtlas::Cell& cell,
                    cv::Point2f from, cv::Point2f to, float scale);

  Settings settings_;
  std::vector<Move> truth_;
  int frames_ = 0;
  cv::Mat room_;
  std::unique_ptr<PoseAtlas> child_;
  std::unique_ptr<PoseAtlas> walker_;
  cv::Point2f hips_;    // of the standing pose, in the camera's picture
  float size_ = 1.0F;   // shoulders to hips, in the camera's picture
  float scale_ = 1.0F;  // the camera's picture to ours
  int crouches_ = 0;    // the crouch pictures a take-off goes through
  cv::Point2f stand_;   // where the hips stand in our picture
  std::mt19937 noise_;
};

}  // namespace tobbel::footage
