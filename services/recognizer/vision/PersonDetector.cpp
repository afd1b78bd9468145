#include "vision/PersonDetector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "vision/ModelFile.h"
#include "vision/PoseRoi.h"

namespace tobbel::vision {

namespace {

// The detector's anchor grid: two anchors a cell on the 28x28 grid, two on the 14x14, six on the
// 7x7 (its last three layers share one grid), every anchor at its cell's centre.
std::vector<cv::Point2f> Anchors() {
  std::vector<cv::Point2f> out;
  const struct {
    int grid;
    int perCell;
  } layers[] = {{28, 2}, {14, 2}, {7, 6}};
  for (const auto& l : layers)
    for (int y = 0; y < l.grid; ++y)
      for (int x = 0; x < l.grid; ++x)
        for (int a = 0; a < l.perCell; ++a)
          out.emplace_back((static_cast<float>(x) + 0.5F) / static_cast<float>(l.grid),
                           (static_cast<float>(y) + 0.5F) / static_cast<float>(l.grid));
  return out;
}

float Sigmoid(float v) {
  return 1.0F / (1.0F + std::exp(-std::clamp(v, -100.0F, 100.0F)));
}

struct Candidate {
  float score;
  cv::Rect2f box;
  cv::Point2f hips;
  cv::Point2f top;
};

float Overlap(const cv::Rect2f& a, const cv::Rect2f& b) {
  const float inter = (a & b).area();
  const float uni = a.area() + b.area() - inter;
  return uni > 0.0F ? inter / uni : 0.0F;
}

}  // namespace

PersonDetector::PersonDetector(const std::string& onnxPath) : anchors_(Anchors()) {
  net_ = ModelFile::Load(onnxPath, "person detector", kSide,
                         {{"Identity", anchors_.size() * 12}, {"Identity_1", anchors_.size()}});
  // The first pass sets the network up (its buffers, its fused layers) and takes half as long
  // again as the others: it is run now, not on the first picture of a child being found.
  (void)Detect(cv::Mat(kSide, kSide, CV_8UC3, cv::Scalar::all(0)), 1);
}

std::vector<PersonDetector::Found> PersonDetector::Detect(const cv::Mat& rgb, std::size_t most) {
  // The picture goes in whole, scaled to fit and padded to a square.
  const float scale = static_cast<float>(kSide) / static_cast<float>(std::max(rgb.cols, rgb.rows));
  const int w = std::max(1, cvRound(static_cast<float>(rgb.cols) * scale));
  const int h = std::max(1, cvRound(static_cast<float>(rgb.rows) * scale));
  const int padX = (kSide - w) / 2;
  const int padY = (kSide - h) / 2;
  input_.create(kSide, kSide, CV_8UC3);
  input_.setTo(cv::Scalar::all(0));
  cv::resize(rgb, input_(cv::Rect(padX, padY, w, h)), cv::Size(w, h), 0, 0, cv::INTER_AREA);
  // Into the same buffer each picture: a fresh one is mapped and its pages faulted in each time.
  cv::dnn::blobFromImage(input_, blob_, 2.0 / 255.0, cv::Size(), cv::Scalar::all(127.5));
  net_.setInput(blob_);
  std::vector<cv::Mat> outs;
  net_.forward(outs, std::vector<std::string>{"Identity", "Identity_1"});
  const auto* reg = outs[0].ptr<float>();
  const auto* cls = outs[1].ptr<float>();
  const auto side = static_cast<float>(kSide);
  const auto toPicture = [&](float fx, float fy) {
    return cv::Point2f((fx * side - static_cast<float>(padX)) / scale,
                       (fy * side - static_cast<float>(padY)) / scale);
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < anchors_.size(); ++i) {
    const float score = Sigmoid(cls[i]);
    if (score < kMinScore) continue;
    const float* r = reg + i * 12;
    const cv::Point2f a = anchors_[i];
    const cv::Point2f c = toPicture(a.x + r[0] / side, a.y + r[1] / side);
    const float bw = r[2] / scale;
    const float bh = r[3] / scale;
    candidates.push_back({score, cv::Rect2f(c.x - bw / 2, c.y - bh / 2, bw, bh),
                          toPicture(a.x + r[4] / side, a.y + r[5] / side),
                          toPicture(a.x + r[6] / side, a.y + r[7] / side)});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& x, const Candidate& y) { return x.score > y.score; });
  // Overlapping candidates are one body: their alignment points are averaged by score.
  std::vector<Found> found;
  std::vector<bool> used(candidates.size(), false);
  for (std::size_t i = 0; i < candidates.size() && found.size() < most; ++i) {
    if (used[i]) continue;
    cv::Point2f hips(0, 0);
    cv::Point2f top(0, 0);
    float total = 0.0F;
    for (std::size_t j = i; j < candidates.size(); ++j) {
      if (used[j] || Overlap(candidates[i].box, candidates[j].box) < 0.3F) continue;
      used[j] = true;
      hips += candidates[j].hips * candidates[j].score;
      top += candidates[j].top * candidates[j].score;
      total += candidates[j].score;
    }
    found.push_back({candidates[i].score, RoiFromAlignment(hips / total, top / total, 1.25F)});
  }
  return found;
}

std::vector<PersonDetector::Found> PersonDetector::DetectInParts(const cv::Mat& rgb,
                                                                 std::size_t most) {
  std::vector<Found> found;
  const int w = rgb.cols / 2;
  const int h = rgb.rows * 3 / 4;
  for (const int x : {0, rgb.cols / 4, rgb.cols - w}) {
    for (Found f : Detect(rgb(cv::Rect(x, rgb.rows - h, w, h)), most)) {
      f.roi.cx += static_cast<float>(x);
      f.roi.cy += static_cast<float>(rgb.rows - h);
      // The halves overlap: a body seen in two of them is one.
      const bool twice = std::any_of(found.begin(), found.end(), [&](const Found& k) {
        return std::hypot(k.roi.cx - f.roi.cx, k.roi.cy - f.roi.cy) <
               0.25F * std::min(k.roi.size, f.roi.size);
      });
      if (!twice) found.push_back(f);
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.score > b.score; });
  if (found.size() > most) found.resize(most);
  return found;
}

}  // namespace tobbel::vision
