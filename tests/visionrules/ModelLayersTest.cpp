#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/dnn.hpp>
#include <opencv2/dnn/all_layers.hpp>
#include <string>
#include <vector>

#include "vision/AxisPermutation.h"
#include "vision/DepthwiseConvolution.h"
#include "vision/ModelLayers.h"
#include "vision/SparsePointwiseConvolution.h"
#include "vision/TapSum.h"

namespace tobbel {
namespace {

using namespace vision;

struct Conv {
  const char* name;
  int channels;  // in
  int outputs;   // out (the channels again for a depthwise one)
  int height;
  int width;
  int kernel;
  int stride;
  int pads[4];  // top, left, bottom, right
  float zeros;  // the share of weights set to zero
  bool relu6;   // a ReLU6 after it, which the net fuses into it
  bool depthwise;
};

// The convolution by its definition, one output at a time.
cv::Mat Reference(const Conv& c, const cv::Mat& in, const cv::Mat& w, const cv::Mat& bias) {
  const int oh = (c.height + c.pads[0] + c.pads[2] - c.kernel) / c.stride + 1;
  const int ow = (c.width + c.pads[1] + c.pads[3] - c.kernel) / c.stride + 1;
  const int shape[] = {1, c.outputs, oh, ow};
  cv::Mat out(4, shape, CV_32F);
  const int perGroup = c.depthwise ? 1 : c.channels;
  for (int o = 0; o < c.outputs; ++o)
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) {
        double s = bias.at<float>(o);
        for (int g = 0; g < perGroup; ++g) {
          const int ch = c.depthwise ? o : g;
          for (int ky = 0; ky < c.kernel; ++ky)
            for (int kx = 0; kx < c.kernel; ++kx) {
              const int sy = y * c.stride + ky - c.pads[0];
              const int sx = x * c.stride + kx - c.pads[1];
              if (sy < 0 || sx < 0 || sy >= c.height || sx >= c.width) continue;
              const int wi[] = {o, g, ky, kx};
              const int ii[] = {0, ch, sy, sx};
              s += static_cast<double>(w.at<float>(wi)) * in.at<float>(ii);
            }
        }
        if (c.relu6) s = std::clamp(s, 0.0, 6.0);
        const int oi[] = {0, o, y, x};
        out.at<float>(oi) = static_cast<float>(s);
      }
  return out;
}

class ConvolutionLayerCase : public ::testing::TestWithParam<Conv> {};

// Our layers take OpenCV's place for the convolutions they fit and give what the convolution's
// definition gives: both filter sizes and strides of the pose model, padding on one side only
// (as TensorFlow pads a stride of two), planes that are no whole number of vector runs, a fused
// clamp.
TEST_P(ConvolutionLayerCase, GivesTheDefinitionsResult) {
  const Conv& c = GetParam();
  ModelLayers::Install();
  cv::RNG rng(7);
  const int wShape[] = {c.outputs, c.depthwise ? 1 : c.channels, c.kernel, c.kernel};
  cv::Mat w(4, wShape, CV_32F);
  rng.fill(w, cv::RNG::UNIFORM, -1.0, 1.0);
  for (auto it = w.begin<float>(); it != w.end<float>(); ++it)
    if (rng.uniform(0.0F, 1.0F) < c.zeros) *it = 0.0F;
  cv::Mat bias(1, c.outputs, CV_32F);
  rng.fill(bias, cv::RNG::UNIFORM, -1.0, 1.0);
  const int inShape[] = {1, c.channels, c.height, c.width};
  cv::Mat in(4, inShape, CV_32F);
  rng.fill(in, cv::RNG::UNIFORM, -3.0, 3.0);

  cv::dnn::LayerParams p;
  p.name = "conv";
  p.type = "Convolution";
  p.blobs = {w, bias};
  p.set("num_output", c.outputs);
  p.set("group", c.depthwise ? c.channels : 1);
  p.set("kernel_size",
        cv::dnn::DictValue::arrayInt(std::vector<int>{c.kernel, c.kernel}.data(), 2));
  p.set("stride", cv::dnn::DictValue::arrayInt(std::vector<int>{c.stride, c.stride}.data(), 2));
  p.set("dilation", cv::dnn::DictValue::arrayInt(std::vector<int>{1, 1}.data(), 2));
  p.set("pad", cv::dnn::DictValue::arrayInt(c.pads, 4));
  cv::dnn::Net net;
  net.addLayerToPrev(p.name, p.type, p);
  if (c.relu6) {
    cv::dnn::LayerParams clip;
    clip.set("min_value", 0.0F);
    clip.set("max_value", 6.0F);
    net.addLayerToPrev("clip", "ReLU6", clip);
  }
  net.setInput(in);
  const cv::Mat out = net.forward();

  const cv::Ptr<cv::dnn::Layer> layer = net.getLayer(net.getLayerId("conv"));
  if (c.depthwise)
    EXPECT_TRUE(layer.dynamicCast<DepthwiseConvolution>()) << "OpenCV's layer ran";
  else
    EXPECT_TRUE(layer.dynamicCast<SparsePointwiseConvolution>()) << "OpenCV's layer ran";
  const cv::Mat expected = Reference(c, in, w, bias);
  ASSERT_EQ(std::vector<int>(out.size.p, out.size.p + out.dims),
            std::vector<int>(expected.size.p, expected.size.p + expected.dims));
  EXPECT_LT(cv::norm(out, expected, cv::NORM_INF), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ConvolutionLayerCase,
    ::testing::Values(
        Conv{"Depthwise3x3", 5, 5, 9, 11, 3, 1, {1, 1, 1, 1}, 0.0F, false, true},
        Conv{"Depthwise5x5Clamped", 4, 4, 14, 14, 5, 1, {2, 2, 2, 2}, 0.0F, true, true},
        Conv{"Depthwise3x3StrideTwoPaddedAtTheEnd",
             3,
             3,
             12,
             12,
             3,
             2,
             {0, 0, 1, 1},
             0.0F,
             true,
             true},
        Conv{"Depthwise5x5StrideTwoUnpadded", 6, 6, 17, 18, 5, 2, {0, 0, 0, 0}, 0.0F, false, true},
        Conv{"Depthwise5x5StrideTwoPaddedOneSide",
             2,
             2,
             7,
             9,
             5,
             2,
             {1, 2, 2, 1},
             0.0F,
             false,
             true},
        Conv{"SparsePointwise", 24, 16, 7, 7, 1, 1, {0, 0, 0, 0}, 0.75F, false, false},
        Conv{"SparsePointwiseClampedWholeRuns",
             40,
             12,
             8,
             8,
             1,
             1,
             {0, 0, 0, 0},
             0.8F,
             true,
             false}),
    [](const ::testing::TestParamInfo<Conv>& c) { return std::string(c.param.name); });

// A 1x1 convolution with its weights mostly set is OpenCV's still, and so is a full 3x3 one.
TEST(ModelLayers, LeaveDenseAndFullConvolutionsToOpenCv) {
  const auto params = [](int in, int kernel, float zeros) {
    const int shape[] = {8, in, kernel, kernel};
    cv::Mat w(4, shape, CV_32F, cv::Scalar(1.0F));
    w.reshape(1, 1)
        .colRange(0, static_cast<int>(zeros * static_cast<float>(w.total())))
        .setTo(0.0F);
    cv::dnn::LayerParams p;
    p.blobs = {w};
    p.set("num_output", 8);
    p.set("group", 1);
    p.set("kernel_size", cv::dnn::DictValue::arrayInt(std::vector<int>{kernel, kernel}.data(), 2));
    return p;
  };
  EXPECT_FALSE(SparsePointwiseConvolution::Handles(params(16, 1, 0.25F)));
  EXPECT_TRUE(SparsePointwiseConvolution::Handles(params(16, 1, 0.75F)));
  EXPECT_FALSE(SparsePointwiseConvolution::Handles(params(16, 3, 0.75F)));
  EXPECT_FALSE(DepthwiseConvolution::Handles(params(16, 3, 0.0F)));
}

// The layers' inner loop, on this processor's lanes and on the four every processor has: each
// output the clamped sum of its taps, over runs of one block and of several.
TEST(ModelLayers, TapSumsAddEveryTapOnEitherPath) {
  cv::RNG rng(11);
  constexpr int kTaps = 7;
  for (const int run : {kTapSumBlock, 3 * kTapSumBlock}) {
    std::vector<std::vector<float>> planes(kTaps,
                                           std::vector<float>(static_cast<std::size_t>(run)));
    std::vector<const float*> from;
    std::vector<float> k;
    for (auto& p : planes) {
      for (float& v : p)
        v = rng.uniform(-2.0F, 2.0F);
      from.push_back(p.data());
      k.push_back(rng.uniform(-1.0F, 1.0F));
    }
    std::vector<float> fast(static_cast<std::size_t>(run));
    std::vector<float> portable(static_cast<std::size_t>(run));
    SumTaps(from.data(), k.data(), kTaps, run, 0.5F, -1.0F, 1.5F, fast.data());
    SumTapsPortable(from.data(), k.data(), kTaps, run, 0.5F, -1.0F, 1.5F, portable.data());
    for (std::size_t i = 0; i < fast.size(); ++i) {
      float sum = 0.5F;
      for (std::size_t t = 0; t < kTaps; ++t)
        sum += k[t] * planes[t][i];
      const float expected = std::clamp(sum, -1.0F, 1.5F);
      EXPECT_NEAR(fast[i], expected, 1e-5F) << "run " << run << ", output " << i;
      EXPECT_NEAR(portable[i], expected, 1e-5F) << "run " << run << ", output " << i;
    }
  }
}

struct Reorder {
  const char* name;
  std::vector<int> shape;
  std::vector<int> order;
};

class AxisPermutationCase : public ::testing::TestWithParam<Reorder> {};

// Each element lands where the reordered axes put it: the detector's DepthToSpace step and its
// outputs' turn from channels first to channels last, and the smallest case of two axes.
TEST_P(AxisPermutationCase, PutsEachElementInItsPlace) {
  const Reorder& r = GetParam();
  ModelLayers::Install();
  cv::Mat in(static_cast<int>(r.shape.size()), r.shape.data(), CV_32F);
  for (std::size_t i = 0; i < in.total(); ++i)
    in.ptr<float>()[i] = static_cast<float>(i);
  cv::dnn::LayerParams p;
  p.set("order", cv::dnn::DictValue::arrayInt(r.order.data(), static_cast<int>(r.order.size())));
  cv::dnn::Net net;
  net.addLayerToPrev("permute", "Permute", p);
  net.setInput(in);
  const cv::Mat out = net.forward();
  EXPECT_TRUE(net.getLayer(net.getLayerId("permute")).dynamicCast<AxisPermutation>())
      << "OpenCV's layer ran";
  const std::size_t n = r.shape.size();
  std::vector<int> outShape;
  for (int a : r.order)
    outShape.push_back(r.shape[static_cast<std::size_t>(a)]);
  ASSERT_EQ(std::vector<int>(out.size.p, out.size.p + out.dims), outShape);
  // Element by element: its output index read back as the input index it came from.
  std::vector<int> at(n, 0);
  for (std::size_t i = 0; i < out.total(); ++i) {
    std::vector<int> from(n);
    for (std::size_t k = 0; k < n; ++k)
      from[static_cast<std::size_t>(r.order[k])] = at[k];
    ASSERT_EQ(out.ptr<float>()[i], in.at<float>(from.data())) << "element " << i;
    for (std::size_t k = n; k-- > 0;) {
      if (++at[k] < outShape[k]) break;
      at[k] = 0;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AxisPermutationCase,
    ::testing::Values(Reorder{"DepthToSpace", {1, 2, 2, 3, 4, 5}, {0, 3, 4, 1, 5, 2}},
                      Reorder{"ChannelsLast", {1, 3, 4, 5}, {0, 2, 3, 1}},
                      Reorder{"TwoAxes", {3, 7}, {1, 0}}),
    [](const ::testing::TestParamInfo<Reorder>& r) { return std::string(r.param.name); });

}  // namespace
}  // namespace tobbel
