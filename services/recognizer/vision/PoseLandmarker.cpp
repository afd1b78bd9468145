#include "vision/PoseLandmarker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "vision/ModelFile.h"
#include "vision/PoseRoi.h"

namespace tobbel::vision {

namespace {

// The model gives 33 keypoints and two helper points (the hips' centre and the point above the
// head that aligns the next square), five numbers each: x, y, depth, visibility, presence.
constexpr int kPoints = 39;
constexpr int kHipsHelper = 33;
constexpr int kTopHelper = 34;

float Sigmoid(float v) {
  return 1.0F / (1.0F + std::exp(-std::clamp(v, -100.0F, 100.0F)));
}

}  // namespace

PoseLandmarker::PoseLandmarker(const std::string& onnxPath)
    : net_(ModelFile::Load(onnxPath, "pose landmark model", kSide,
                           {{"Identity", std::size_t{kPoints} * 5}, {"Identity_1", 1}})) {
  // The first pass sets the network up: run now, not on the first picture of a child.
  (void)Read(cv::Mat(kSide, kSide, CV_8UC3, cv::Scalar::all(0)),
             {kSide * 0.5F, kSide * 0.5F, static_cast<float>(kSide), 0.0F});
}

Pose PoseLandmarker::Read(const cv::Mat& rgb, const PoseRoi& roi) {
  const cv::Matx23f toPicture = CropToPicture(roi, kSide);
  cv::warpAffine(rgb, crop_, toPicture, cv::Size(kSide, kSide),
                 cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
  cv::dnn::blobFromImage(crop_, blob_, 1.0 / 255.0);  // into the same buffer each picture
  net_.setInput(blob_);
  std::vector<cv::Mat> outs;
  net_.forward(outs, std::vector<std::string>{"Identity", "Identity_1"});
  const auto* p = outs[0].ptr<float>();
  Pose pose;
  pose.score = outs[1].ptr<float>()[0];
  const auto point = [&](int i) { return Apply(toPicture, p[i * 5], p[i * 5 + 1]); };
  for (std::size_t i = 0; i < kKeypointCount; ++i) {
    const cv::Point2f at = point(static_cast<int>(i));
    const float* v = p + i * 5;
    // A point the model places outside the picture is guessed, not seen.
    const bool inside = at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(rgb.cols) &&
                        at.y < static_cast<float>(rgb.rows);
    pose.points[i] = {at.x, at.y, inside ? std::min(Sigmoid(v[3]), Sigmoid(v[4])) : 0.0F};
  }
  static_assert(kKeypointCount < kPoints);
  pose.next = RoiFromAlignment(point(kHipsHelper), point(kTopHelper), 1.25F);
  return pose;
}

}  // namespace tobbel::vision
