/*
 * Draws an analysis result over a copy of the analysed picture and saves it as a numbered JPEG.
 * Write puts down the boxes first, then the skeletons, then one line of status text, so later
 * layers cover earlier ones. The copy is a member canvas that each call overwrites, so calls on
 * one object must not overlap.
 */
#include "DebugPictures.h"

#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <string>
#include <system_error>

#include "PictureFiles.h"

namespace tobbel::recognizer {
namespace {

// The bones drawn between keypoints: arms, shoulders, trunk, hips, legs.
constexpr std::pair<vision::Keypoint, vision::Keypoint> kBones[] = {
    {vision::kLeftWrist, vision::kLeftElbow},        {vision::kLeftElbow, vision::kLeftShoulder},
    {vision::kRightWrist, vision::kRightElbow},      {vision::kRightElbow, vision::kRightShoulder},
    {vision::kLeftShoulder, vision::kRightShoulder}, {vision::kLeftShoulder, vision::kLeftHip},
    {vision::kRightShoulder, vision::kRightHip},     {vision::kLeftHip, vision::kRightHip},
    {vision::kLeftHip, vision::kLeftKnee},           {vision::kLeftKnee, vision::kLeftAnkle},
    {vision::kRightHip, vision::kRightKnee},         {vision::kRightKnee, vision::kRightAnkle},
};

void DrawSkeleton(cv::Mat& canvas, const vision::Pose& pose, int thick) {
  const auto at = [&](vision::Keypoint k) {
    return cv::Point(cvRound(pose.points[k].x), cvRound(pose.points[k].y));
  };
  // A bone needs both ends at 0.5 or more, so a hidden wrist drops only the forearm.
  const auto seen = [&](vision::Keypoint k) { return pose.points[k].seen >= 0.5F; };
  // The person's left side blue, the right side red, so a mirrored reading shows at once.
  for (const auto& [a, b] : kBones) {
    if (!seen(a) || !seen(b)) continue;
    // The parity of the enum values picks the side: two odd ends count as left, two even ones as
    // right, and a mixed pair is drawn white. Renumbering the keypoints would change the colours.
    const bool left = (a % 2 == 1) && (b % 2 == 1);
    const bool right = (a % 2 == 0) && (b % 2 == 0);
    const cv::Scalar colour = left ? cv::Scalar(255, 120, 0)
                                   : (right ? cv::Scalar(0, 0, 255) : cv::Scalar(255, 255, 255));
    cv::line(canvas, at(a), at(b), colour, thick, cv::LINE_AA);
  }
  if (seen(vision::kNose))
    cv::circle(canvas, at(vision::kNose), 2 * thick, cv::Scalar(0, 255, 255), -1);
}

}  // namespace

bool DebugPictures::Write(const cv::Mat& bgr, const vision::PhaseRunner::Frame& frame, int number) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  bgr.copyTo(canvas_);
  const cv::Scalar orange(0, 140, 255);
  const cv::Scalar green(60, 200, 60);
  // One pixel per 320 columns: 1280 columns give 4. The floor of 1 matters below 320, where the
  // division gives 0.
  const int thick = std::max(1, canvas_.cols / 320);
  for (std::size_t i = 0; i < frame.boxes.size(); ++i) {
    const vision::Box& b = frame.boxes[i];
    // Box corners are fractions of the picture, so 0.5 on 640 columns lands on 320, while pose
    // points are used as pixels. A box with a negative x1 is not drawn.
    if (b.x1 < 0) continue;
    const bool child = frame.locked && i == 0;
    cv::rectangle(canvas_, cv::Point(cvRound(b.x1 * canvas_.cols), cvRound(b.y1 * canvas_.rows)),
                  cv::Point(cvRound(b.x2 * canvas_.cols), cvRound(b.y2 * canvas_.rows)),
                  child ? green : orange, thick);
  }
  for (const vision::Pose& pose : frame.poses)
    DrawSkeleton(canvas_, pose, thick);
  std::string text = vision::PhaseRunner::Name(frame.phase);
  if (frame.locked) text += " locked";
  if (frame.lost) text += " lost";
  if (frame.action != ActionCode::None)
    text += " action " + std::to_string(static_cast<int>(frame.action));
  const double size = canvas_.rows / 480.0;
  // Drawn twice at one spot, thicker in black and then in white, so an outline keeps the text
  // readable on light and dark pictures.
  cv::putText(canvas_, text, cv::Point(8, cvRound(24 * size)), cv::FONT_HERSHEY_SIMPLEX, 0.7 * size,
              cv::Scalar(0, 0, 0), thick + 2);
  cv::putText(canvas_, text, cv::Point(8, cvRound(24 * size)), cv::FONT_HERSHEY_SIMPLEX, 0.7 * size,
              cv::Scalar(255, 255, 255), thick);
  char name[32];
  std::snprintf(name, sizeof name, "seen_%06d.jpg", number);
  return PictureFiles::WriteJpeg(folder_ / name, canvas_);
}

}  // namespace tobbel::recognizer
