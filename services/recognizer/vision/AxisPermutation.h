#pragma once

#include <opencv2/dnn.hpp>
#include <vector>

namespace tobbel::vision {

// A tensor with its axes reordered (ONNX's Transpose, and the middle step of its DepthToSpace),
// as the person detector does to give its anchors' numbers and to enlarge its coarse layers.
// OpenCV 4.6's took 2 ms of the detector's pass (two cores) for 200 thousand numbers; here the
// output's last two axes are a plain double loop and only the outer ones are counted.
class AxisPermutation : public cv::dnn::Layer {
 public:
  explicit AxisPermutation(const cv::dnn::LayerParams& params);

  // Whether OpenCV's permutation of these parameters is one this layer runs.
  static bool Handles(const cv::dnn::LayerParams& params);

  bool getMemoryShapes(const std::vector<cv::dnn::MatShape>& inputs, int requiredOutputs,
                       std::vector<cv::dnn::MatShape>& outputs,
                       std::vector<cv::dnn::MatShape>& internals) const override;
  void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
               cv::OutputArrayOfArrays internals) override;

 private:
  std::vector<int> order_;  // output axis k is input axis order_[k]
};

}  // namespace tobbel::vision
