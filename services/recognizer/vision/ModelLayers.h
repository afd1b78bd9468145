#pragma once

#include <opencv2/dnn.hpp>

namespace tobbel::vision {

// Our own layers for the steps of the pose model that OpenCV 4.6 runs slowly: the depthwise
// convolutions, the 1x1 ones whose weights are mostly zero, and the axes' reorderings. The other
// convolutions and layers stay OpenCV's.
class ModelLayers {
 public:
  // From now on the nets read take these layers where they fit (once a process).
  static void Install();
  // The clamp a following activation makes when fused into the convolution: ReLU and ReLU6;
  // false (no clamp) for the others.
  static bool Clamp(const cv::Ptr<cv::dnn::ActivationLayer>& layer, float& low, float& high);
};

}  // namespace tobbel::vision
