/*
 * Puts our own makers in OpenCV's layer factory for two layer types: each tries our layers by
 * their Handles test and falls back to OpenCV's, while Clamp reduces a fused activation to two
 * bounds.
 */
#include "vision/ModelLayers.h"

#include <limits>
#include <mutex>
#include <opencv2/dnn/all_layers.hpp>
#include <opencv2/dnn/layer.details.hpp>

#include "vision/AxisPermutation.h"
#include "vision/DepthwiseConvolution.h"
#include "vision/SparsePointwiseConvolution.h"

namespace tobbel::vision {

namespace {

cv::Ptr<cv::dnn::Layer> CreateConvolution(cv::dnn::LayerParams& params) {
  if (DepthwiseConvolution::Handles(params)) return cv::makePtr<DepthwiseConvolution>(params);
  if (SparsePointwiseConvolution::Handles(params))
    return cv::makePtr<SparsePointwiseConvolution>(params);
  // Created through the class, since asking the factory for "Convolution" would come back here.
  return cv::dnn::ConvolutionLayer::create(params);
}

cv::Ptr<cv::dnn::Layer> CreatePermutation(cv::dnn::LayerParams& params) {
  if (AxisPermutation::Handles(params)) return cv::makePtr<AxisPermutation>(params);
  return cv::dnn::PermuteLayer::create(params);
}

}  // namespace

void ModelLayers::Install() {
  static std::once_flag once;
  // The factory is process-wide and its newest maker for a type wins, so repeated calls would only
  // pile up duplicates.
  std::call_once(once, [] {
    cv::dnn::LayerFactory::registerLayer("Convolution", CreateConvolution);
    cv::dnn::LayerFactory::registerLayer("Permute", CreatePermutation);
  });
}

bool ModelLayers::Clamp(const cv::Ptr<cv::dnn::ActivationLayer>& layer, float& low, float& high) {
  // Open bounds change no value; an empty pointer fails both casts and leaves them so.
  low = -std::numeric_limits<float>::infinity();
  high = std::numeric_limits<float>::infinity();
  if (const auto relu6 = layer.dynamicCast<cv::dnn::ReLU6Layer>()) {
    low = relu6->minValue;
    high = relu6->maxValue;
    return true;
  }
  // A non-zero slope lets scaled negatives through, which no clamp can give; at zero, -2 becomes 0
  // and 5 stays.
  if (const auto relu = layer.dynamicCast<cv::dnn::ReLULayer>(); relu && relu->negativeSlope == 0) {
    low = 0.0F;
    return true;
  }
  return false;
}

}  // namespace tobbel::vision
