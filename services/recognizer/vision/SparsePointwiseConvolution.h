#pragma once

#include <opencv2/dnn.hpp>
#include <vector>

namespace tobbel::vision {

// A 1x1 convolution whose weights are mostly zero, as the person detector's are (three in four):
// OpenCV multiplies by every zero, here each output channel sums only the input channels it has
// a weight for, a picture's plane at a time.
class SparsePointwiseConvolution : public cv::dnn::Layer {
 public:
  static constexpr double kMostNonZero = 0.5;  // of the weights, for this layer to be worth it

  explicit SparsePointwiseConvolution(const cv::dnn::LayerParams& params);

  // Whether OpenCV's convolution of these parameters is one this layer runs.
  static bool Handles(const cv::dnn::LayerParams& params);

  bool getMemoryShapes(const std::vector<cv::dnn::MatShape>& inputs, int requiredOutputs,
                       std::vector<cv::dnn::MatShape>& outputs,
                       std::vector<cv::dnn::MatShape>& internals) const override;
  void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
               cv::OutputArrayOfArrays internals) override;
  // A clamp after the convolution (ReLU, ReLU6) is done in the same pass.
  bool setActivation(const cv::Ptr<cv::dnn::ActivationLayer>& layer) override;

 private:
  int inputChannels_;
  // Output channel o's weights are [start_[o], start_[o + 1]): their input channels and values.
  std::vector<int> start_;
  std::vector<int> channel_;
  std::vector<float> weight_;
  std::vector<float> bias_;
  float low_;
  float high_;
  std::vector<float> input_;  // the input with room to read a whole last block
};

}  // namespace tobbel::vision
