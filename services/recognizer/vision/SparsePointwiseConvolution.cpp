/*
 * Runs a 1x1 convolution from a list of its nonzero weights. Handles decides from the layer's
 * parameters whether this can stand in for OpenCV's own layer; the constructor then packs the
 * weights row by row, and setActivation may narrow the clamp bounds. After that, forward copies
 * the input into a padded buffer and has SumTaps build each output plane, spread over threads. The
 * workers share the packed weights and that buffer, which they only read, and each writes planes
 * of its own.
 */
#include "vision/SparsePointwiseConvolution.h"

#include <algorithm>
#include <limits>

#include "vision/ModelLayers.h"
#include "vision/TapSum.h"

namespace tobbel::vision {

namespace {

// Whether an integer parameter is absent or every one of its values is `value`.
bool AllOf(const cv::dnn::LayerParams& params, const char* name, int value) {
  if (!params.has(name)) return true;
  const cv::dnn::DictValue& v = params.get(name);
  for (int i = 0; i < v.size(); ++i)
    if (v.get<int>(i) != value) return false;
  return true;
}

}  // namespace

// The shape is tested before the zeros are counted: weights must be output channels x input
// channels x 1 x 1, in a single group. Explicit padding by pad_mode, pad_t or pad_l is refused by
// its mere presence, whatever its value.
bool SparsePointwiseConvolution::Handles(const cv::dnn::LayerParams& params) {
  if (params.blobs.empty()) return false;
  const cv::Mat& w = params.blobs[0];
  if (w.dims != 4 || w.size[2] != 1 || w.size[3] != 1 || w.type() != CV_32F ||
      params.get<int>("group", 1) != 1 || params.get<int>("num_output", 0) != w.size[0])
    return false;
  if (params.has("pad_mode") || params.has("pad_t") || params.has("pad_l") ||
      !AllOf(params, "pad", 0) || !AllOf(params, "stride", 1) || !AllOf(params, "dilation", 1) ||
      !AllOf(params, "kernel_size", 1))
    return false;
  // Exactly half still passes: of 1000 weights, 500 nonzero are taken and 501 are not.
  return static_cast<double>(cv::countNonZero(w.reshape(1, 1))) <=
         kMostNonZero * static_cast<double>(w.total());
}

// Needs parameters that Handles accepts, as the weights' shape is not tested again here. The
// infinite bounds leave sums unclamped until an activation is taken in.
SparsePointwiseConvolution::SparsePointwiseConvolution(const cv::dnn::LayerParams& params)
    : cv::dnn::Layer(params),
      inputChannels_(params.blobs[0].size[1]),
      low_(-std::numeric_limits<float>::infinity()),
      high_(std::numeric_limits<float>::infinity()) {
  const cv::Mat w = params.blobs[0].reshape(1, params.blobs[0].size[0]);
  // One entry more than there are outputs, so start_[o + 1] is there for the last one too. Rows
  // {0, 2, 0, 5} and {0, 0, 3, 0} give start_ 0, 2, 3, channel_ 1, 3, 2 and weight_ 2, 5, 3. A row
  // of zeros repeats the last start, has no taps and yields its clamped bias.
  start_.push_back(0);
  for (int o = 0; o < w.rows; ++o) {
    const float* row = w.ptr<float>(o);
    for (int i = 0; i < w.cols; ++i)
      if (row[i] != 0.0F) {
        channel_.push_back(i);
        weight_.push_back(row[i]);
      }
    start_.push_back(static_cast<int>(channel_.size()));
  }
  bias_.assign(static_cast<std::size_t>(w.rows), 0.0F);
  if (params.blobs.size() > 1) {
    const cv::Mat& b = params.blobs[1];
    CV_Assert(b.total() == bias_.size() && b.type() == CV_32F);
    std::copy_n(b.ptr<float>(), bias_.size(), bias_.begin());
  }
}

bool SparsePointwiseConvolution::getMemoryShapes(
    const std::vector<cv::dnn::MatShape>& inputs, int /*requiredOutputs*/,
    std::vector<cv::dnn::MatShape>& outputs, std::vector<cv::dnn::MatShape>& /*internals*/) const {
  CV_Assert(inputs.size() == 1 && inputs[0].size() == 4 && inputs[0][1] == inputChannels_);
  const cv::dnn::MatShape& in = inputs[0];
  outputs.assign(1, cv::dnn::MatShape{in[0], static_cast<int>(bias_.size()), in[2], in[3]});
  // False tells OpenCV not to run this layer in place.
  return false;
}

bool SparsePointwiseConvolution::setActivation(const cv::Ptr<cv::dnn::ActivationLayer>& layer) {
  return ModelLayers::Clamp(layer, low_, high_);
}

void SparsePointwiseConvolution::forward(cv::InputArrayOfArrays inputsArr,
                                         cv::OutputArrayOfArrays outputsArr,
                                         cv::OutputArrayOfArrays /*internals*/) {
  std::vector<cv::Mat> inputs;
  std::vector<cv::Mat> outputs;
  inputsArr.getMatVector(inputs);
  outputsArr.getMatVector(outputs);
  const cv::Mat& src = inputs[0];
  cv::Mat& dst = outputs[0];
  CV_Assert(src.type() == CV_32F && dst.type() == CV_32F && src.isContinuous() &&
            dst.isContinuous());
  const int plane = src.size[2] * src.size[3];
  // Runs over a plane go on into the next plane's pixels (dropped); past the last, into slack.
  const int run = (plane + kTapSumBlock - 1) / kTapSumBlock * kTapSumBlock;
  // The last plane is read run floats from its start, so the slack of one run covers the
  // overshoot. A 14 x 14 plane has 196 pixels and a run of 224, reading 28 past its end.
  input_.resize(src.total() + static_cast<std::size_t>(run));
  std::copy_n(src.ptr<float>(), src.total(), input_.begin());
  const int outputChannels = static_cast<int>(bias_.size());
  const int planes = src.size[0] * outputChannels;
  float* out = dst.ptr<float>();
  const auto body = [&](const cv::Range& range) {
    // Each worker has its own scratch. An output has at most one tap per input channel, so
    // inputChannels_ pointers are enough.
    std::vector<const float*> from(static_cast<std::size_t>(inputChannels_));
    std::vector<float> acc(static_cast<std::size_t>(run));
    for (int p = range.start; p < range.end; ++p) {
      // p counts output planes across the whole batch: with 24 output channels, p = 53 is channel
      // 5 of picture 2.
      const int n = p / outputChannels;
      const auto o = static_cast<std::size_t>(p % outputChannels);
      const int first = start_[o];
      const int taps = start_[o + 1] - first;
      const float* sample = input_.data() + static_cast<std::size_t>(n) * inputChannels_ * plane;
      for (int t = 0; t < taps; ++t)
        from[static_cast<std::size_t>(t)] =
            sample +
            static_cast<std::size_t>(channel_[static_cast<std::size_t>(first + t)]) * plane;
      float* target = out + static_cast<std::size_t>(p) * plane;
      // A whole plane of blocks goes straight out; otherwise through acc, cut to the plane.
      float* sum = run == plane ? target : acc.data();
      SumTaps(from.data(), weight_.data() + first, taps, run, bias_[o], low_, high_, sum);
      if (sum != target) std::copy_n(sum, plane, target);
    }
  };
  // At most two stripes a thread, and no more stripes than planes.
  cv::parallel_for_(cv::Range(0, planes), body, std::min(planes, cv::getNumThreads() * 2));
}

}  // namespace tobbel::vision
