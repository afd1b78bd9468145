#pragma once

#include <opencv2/core.hpp>
#include <random>
#include <string>
#include <vector>

#include "footage/FootageScript.h"
#include "vision/PoseKeypoints.h"

namespace tobbel::footage {

// Test footage of a real person: one of the people of People(), photographs of Debian's packages,
// cut out and moved over a real room of Rooms(), the limbs moved along the keypoints the pose
// model reads on the cut-out: the forearm turns about the elbow to wave (a hanging upper arm is
// lifted about the shoulder first), the whole body rises, drops and shifts for the moves. With a
// webcam's faults: sensor noise, exposure swings, shake, blur now and then, and JPEG at quality 75
// (by the caller). Optional: close (head to knees), far, a child's proportions, either arm, a
// passer-by (another of the people) walking through behind or in front, a lamp switching on, the
// room tinted or lit differently; and for the room check: a dark room, the room with nobody in it
// and two children side by side. The defaults make the footballer over the wall and door.
class PhotoFootage {
 public:
  static constexpr double kScriptStart = 1.0;
  static constexpr double kWaveSeconds = 2.0;
  static constexpr double kJumpSeconds = 0.5;
  static constexpr double kSquatSeconds = 1.0;
  static constexpr double kStepSeconds = 0.4;
  static constexpr double kCrouchSeconds = 0.12;  // the knees bending before a take-off
  // A child beside a grown-up of the photographs: the head a third bigger, the legs shorter, and
  // smaller in the picture at the same distance.
  static constexpr float kChildHead = 1.3F;
  static constexpr float kChildLegs = 0.85F;
  static constexpr float kChildSize = 0.75F;
  // A walk out of the picture at its nearer side (leave) or back to where the child stood
  // (return).
  static constexpr double kWalkSeconds = 0.8;

  enum class Distance { Close, Near, Middle, Far };

  // A person of a photograph: the part of it they stand in (fractions), cut out from a box around
  // their keypoints alone (a colour photograph over a plain background) or from their skeleton
  // (other people close by, or a grey photograph). A path without a leading '/' is in photoDir.
  // arms: which of their arms the model reads well enough to wave with (kLeft, kRight, both);
  // fullBody: the feet are in the photograph, so they can stand in the middle or far.
  static constexpr int kLeft = 1;
  static constexpr int kRight = 2;
  struct Person {
    const char* name;
    const char* package;
    const char* photo;
    cv::Rect2f region;
    bool boxCut;
    int arms;
    bool fullBody;
  };
  // A room: the part of a photograph behind the child (fractions).
  struct Room {
    const char* name;
    const char* package;
    const char* photo;
    cv::Rect2f region;
  };
  [[nodiscard]] static const std::vector<Person>& People();
  [[nodiscard]] static const std::vector<Room>& Rooms();

  struct Settings {
    int width = 640;
    int height = 480;
    double fps = 30.0;
    Distance distance = Distance::Middle;
    bool passerBy = false;
    bool passerInFront = false;  // the passer-by crosses in front of the child, as big
    bool lamp = false;
    bool roomLikeClothes = false;
    float light = 1.0F;      // the room's light: 0.15 is a dark room
    bool nobody = false;     // the room alone
    float crouch = 0.0F;     // how deep each jump's crouch goes before the take-off, in body sizes
    bool twoWavers = false;  // two children side by side, each a quarter of the picture from the
                             // middle, both making the moves
    int person = 0;          // of People()
    int passer = 1;          // of People(): who walks through
    int room = 0;            // of Rooms()
    bool rightArm = false;   // the person's own right arm waves instead of the left
    bool child = false;      // a child's proportions: a larger head, shorter legs, smaller in all
    cv::Scalar tint{1.0, 1.0, 1.0};  // the room's light's colour, a factor for B, G and R
    double seconds = 0.0;  // at least this long, for footage without moves (walkers alone)
    double stepSeconds = kStepSeconds;  // how long a sideways step takes
    float stepWidth = 0.0F;             // of the picture's width; 0: a third
    // The child from the top of the head to the feet, of the picture's height, the feet low in
    // it; 0: by distance.
    float childHeight = 0.0F;
    bool mirrored = false;    // the picture turned left for right: the child waves the other arm
    double passerFrom = 0.0;  // when the passer-by's first crossing starts
    unsigned seed = 1;
    std::string photoDir = "/usr/share/doc/opencv-doc/examples/data";
    std::string modelDir;  // the pose model, to read the cut-out's keypoints
  };
  struct Move {
    double seconds = 0.0;
    std::string move;
  };

  // A wave at kScriptStart, then `moves` moves 1.6 s apart, the steps keeping the child within
  // the picture's three places.
  static FootageScript RandomScript(int moves, unsigned seed);
  // Close: the top of the head at the picture's top edge and the hips low in it, so the waving
  // hand reaches the top edge and the knees and feet are out of the picture.

  // Only the moves wave, jump, squat, left, right, leave and return are made here. error says
  // what is wrong.
  PhotoFootage(Settings settings, FootageScript script, std::string& error);

  [[nodiscard]] int Frames() const { return frames_; }
  [[nodiscard]] double Seconds(int frame) const { return frame / settings_.fps; }
  [[nodiscard]] const std::vector<Move>& Truth() const { return truth_; }
  // One picture, in BGR order.
  void Draw(int frame, cv::Mat& bgr);
  // Where the child's hips are in the picture, across it from 0 at the left edge to 1 at the
  // right (the first child's, with two).
  [[nodiscard]] float ChildX(int frame) const;

 private:
  struct Cutout {
    cv::Mat bgr;
    cv::Mat alpha;  // CV_32F 0..1
  };
  // A person of People() cut out of their photograph, with the keypoints the model reads there.
  struct CutPerson {
    Cutout cut;
    vision::Pose pose;
    cv::Rect2f outline;  // around the cut-out, from the crown to the soles
    float feet = 0.0F;   // the soles' height (the ankles', as the model reads them)
    float knees = 0.0F;
  };
  // skeleton: cut from the skeleton even where the table says a box will do (a passer-by, whose
  // photograph's ground and ball must not walk along).
  static CutPerson Cut(const Settings& settings, int person, bool skeleton, std::string& error);
  void Place(cv::Mat& canvas, const Cutout& part, const cv::Matx23f& where) const;
  void PlaceBody(cv::Mat& canvas, const cv::Matx23f& where) const;
  struct Puppet {
    float dx = 0.0F;  // picture pixels
    float dy = 0.0F;  // body sizes, down positive
    float angle = 0.0F;
    float lift = 0.0F;  // how far the upper arm is lifted, 0..1
  };
  [[nodiscard]] Puppet At(double t) const;

  Settings settings_;
  std::vector<Move> truth_;
  int frames_ = 0;
  cv::Mat room_;
  Cutout body_;      // the person without the waving forearm
  Cutout forearm_;   // the waving forearm and hand
  Cutout upperArm_;  // the waving arm's upper arm, when it hangs and is lifted to wave
  Cutout walker_;
  float walkerRows_ = 1.0F;   // the walker's photograph's height for its scale
  float walkerTall_ = 1.0F;   // the walker's height in its photograph
  float childTall_ = 1.0F;    // the child's height in the picture, standing
  cv::Point2f walkerOrigin_;  // what is placed where the walker's photograph's corner would be
  cv::Point2f elbow_;
  cv::Point2f shoulder_;
  float restAngle_ = 0.0F;    // of the forearm in the photograph, radians
  float upperRest_ = 0.0F;    // of the upper arm in the photograph
  float upperRaised_ = 0.0F;  // of the upper arm lifted to wave
  bool liftUpperArm_ = false;
  cv::Point2f neck_;   // a child's head grows about the neck, the legs shrink towards the hips
  float size_ = 1.0F;  // shoulder-to-hip length in the photograph
  cv::Point2f hips_;
  float scale_ = 1.0F;  // photograph pixels to picture pixels
  cv::Point2f stand_;   // where the hips stand in the picture
  std::mt19937 noise_;
};

}  // namespace tobbel::footage
