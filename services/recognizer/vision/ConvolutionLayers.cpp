/*
 * Routes the convolutions OpenCV's layer factory creates to this project's own layers where they
 * handle the parameters, and reads an activation layer as a pair of limits. Install has to run
 * before a model is read, since layers created earlier keep OpenCV's implementation.
 */
#include "vision/ConvolutionLayers.h"

#include <limits>
#include <mutex>
#include <opencv2/dnn/all_layers.hpp>
#include <opencv2/dnn/layer.details.hpp>

#include "vision/DepthwiseConvolution.h"
#include "vision/SparsePointwiseConvolution.h"

namespace tobbel::vision {

namespace {

cv::Ptr<cv::dnn::Layer> CreateConvolution(cv::dnn::LayerParams& params) {
  if (DepthwiseConvolution::Handles(params)) return cv::makePtr<DepthwiseConvolution>(params);
  if (SparsePointwiseConvolution::Handles(params))
    return cv::makePtr<SparsePointwiseConvolution>(params);
  // Created directly, because asking the factory for a "Convolution" would lead back into this
  // function.
  return cv::dnn::ConvolutionLayer::create(params);
}

}  // namespace

void ConvolutionLayers::Install() {
  static std::once_flag once;
  std::call_once(once,
                 [] { cv::dnn::LayerFactory::registerLayer("Convolution", CreateConvolution); });
}

bool ConvolutionLayers::Clamp(const cv::Ptr<cv::dnn::ActivationLayer>& layer, float& low,
                              float& high) {
  // Opened before the checks, so a null or unsupported layer leaves no limits behind when false is
  // returned.
  low = -std::numeric_limits<float>::infinity();
  high = std::numeric_limits<float>::infinity();
  if (const auto relu6 = layer.dynamicCast<cv::dnn::ReLU6Layer>()) {
    low = relu6->minValue;
    high = relu6->maxValue;
    return true;
  }
  // A leaky slope lets negative values through, which no lower limit can express.
  if (const auto relu = layer.dynamicCast<cv::dnn::ReLULayer>(); relu && relu->negativeSlope == 0) {
    low = 0.0F;
    return true;
  }
  return false;
}

}  // namespace tobbel::vision
