#pragma once

#include <opencv2/dnn.hpp>
#include <vector>

namespace tobbel::vision {

// The pose model's depthwise convolutions (one filter a channel), which OpenCV 4.6 runs at a
// tenth of the pace of its other convolutions: half of the person detector's time went there.
// Here each channel is split by stride phase into planes that every filter tap then reads in one
// straight run, so the taps are vector multiply-adds.
class DepthwiseConvolution : public cv::dnn::Layer {
 public:
  explicit DepthwiseConvolution(const cv::dnn::LayerParams& params);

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
  struct Geometry {
    int kernelH, kernelW, strideH, strideW, dilationH, dilationW;
    int padTop, padLeft, padBottom, padRight;
  };
  Geometry g_{};
  cv::Mat weights_;  // channels x taps
  std::vector<float> bias_;
  float low_;
  float high_;
};

}  // namespace tobbel::vision
