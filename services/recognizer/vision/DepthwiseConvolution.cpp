/*
 * Runs a convolution with one filter per channel as a layer of OpenCV's dnn module, turning
 * strided and dilated reads into straight runs through memory. Handles has to accept the
 * parameters first, as the constructor copies geometry, weights and bias relying on its checks.
 * setActivation may take a following clamp into low_ and high_. For each plane, forward sorts the
 * padded input by stride phase, points every tap at its start there, has SumTaps combine them and
 * copies out the columns that count.
 */
#include "vision/DepthwiseConvolution.h"

#include <algorithm>
#include <limits>

#include "vision/ModelLayers.h"
#include "vision/TapSum.h"

namespace tobbel::vision {

namespace {

// Rounds up for a positive d and either sign of n. Division truncates towards zero, so -4 by 3
// needs the second form to give -1; the first would give 0.
int CeilDiv(int n, int d) {
  return n >= 0 ? (n + d - 1) / d : -(-n / d);
}

// An integer pair parameter of OpenCV's convolution ("kernel_size", "stride", "dilation").
bool Pair(const cv::dnn::LayerParams& params, const char* name, int fallback, int& a, int& b) {
  // A missing kernel_size falls back to 0, which Handles then refuses because it differs from the
  // weights' own size.
  if (!params.has(name)) {
    a = b = fallback;
    return true;
  }
  const cv::dnn::DictValue& v = params.get(name);
  if (v.size() == 1) {
    a = b = v.get<int>(0);
    return true;
  }
  if (v.size() != 2) return false;
  a = v.get<int>(0);
  b = v.get<int>(1);
  return true;
}

}  // namespace

bool DepthwiseConvolution::Handles(const cv::dnn::LayerParams& params) {
  if (params.blobs.empty() || params.blobs[0].dims != 4 || params.blobs[0].size[1] != 1 ||
      params.blobs[0].type() != CV_32F)
    return false;
  // The weights are channels x 1 x height x width. Group and output count must both equal the
  // channels, so that each input channel feeds exactly one output channel.
  const int channels = params.blobs[0].size[0];
  if (params.get<int>("group", 1) != channels || params.get<int>("num_output", 0) != channels ||
      channels < 2)
    return false;
  // Only the explicit padding the ONNX reader gives; anything else stays OpenCV's.
  if (params.has("pad_mode") || params.has("pad_t") || params.has("pad_l")) return false;
  if (params.has("pad") && params.get("pad").size() != 4 && params.get("pad").size() != 1)
    return false;
  int a = 0;
  int b = 0;
  if (!Pair(params, "kernel_size", 0, a, b) || a != params.blobs[0].size[2] ||
      b != params.blobs[0].size[3])
    return false;
  // Strides are divisors in getMemoryShapes and forward, so a zero must be refused here.
  return Pair(params, "stride", 1, a, b) && a > 0 && b > 0 && Pair(params, "dilation", 1, a, b) &&
         a > 0 && b > 0;
}

DepthwiseConvolution::DepthwiseConvolution(const cv::dnn::LayerParams& params)
    : cv::dnn::Layer(params),
      low_(-std::numeric_limits<float>::infinity()),
      high_(std::numeric_limits<float>::infinity()) {
  const cv::Mat& w = params.blobs[0];
  const int channels = w.size[0];
  g_.kernelH = w.size[2];
  g_.kernelW = w.size[3];
  Pair(params, "stride", 1, g_.strideH, g_.strideW);
  Pair(params, "dilation", 1, g_.dilationH, g_.dilationW);
  if (params.has("pad")) {
    const cv::dnn::DictValue& p = params.get("pad");
    // Top, left, bottom, right, as ONNX orders them; or one for all four.
    const auto at = [&](int i) { return p.get<int>(p.size() == 1 ? 0 : i); };
    g_.padTop = at(0);
    g_.padLeft = at(1);
    g_.padBottom = at(2);
    g_.padRight = at(3);
  }
  // One row per channel with its taps in row order, so forward finds the filter of channel c at
  // row c. The clone gives the layer its own copy.
  weights_ = w.reshape(1, channels).clone();
  // Stays zero when the model gives no second blob.
  bias_.assign(static_cast<std::size_t>(channels), 0.0F);
  if (params.blobs.size() > 1) {
    const cv::Mat& b = params.blobs[1];
    CV_Assert(b.total() == bias_.size() && b.type() == CV_32F);
    std::copy_n(b.ptr<float>(), bias_.size(), bias_.begin());
  }
}

bool DepthwiseConvolution::getMemoryShapes(const std::vector<cv::dnn::MatShape>& inputs,
                                           int /*requiredOutputs*/,
                                           std::vector<cv::dnn::MatShape>& outputs,
                                           std::vector<cv::dnn::MatShape>& /*internals*/) const {
  CV_Assert(inputs.size() == 1 && inputs[0].size() == 4 && inputs[0][1] == weights_.rows);
  const cv::dnn::MatShape& in = inputs[0];
  // The dilated kernel's reach is taken off the padded height: 224 rows, kernel 3, padding 1 and 1
  // and stride 2 give (224 + 2 - 2 - 1) / 2 + 1 = 112.
  const int oh =
      (in[2] + g_.padTop + g_.padBottom - (g_.kernelH - 1) * g_.dilationH - 1) / g_.strideH + 1;
  const int ow =
      (in[3] + g_.padLeft + g_.padRight - (g_.kernelW - 1) * g_.dilationW - 1) / g_.strideW + 1;
  CV_Assert(oh > 0 && ow > 0);
  outputs.assign(1, cv::dnn::MatShape{in[0], in[1], oh, ow});
  return false;
}

bool DepthwiseConvolution::setActivation(const cv::Ptr<cv::dnn::ActivationLayer>& layer) {
  // True tells OpenCV that the activation is done within this layer, so its own is not run as
  // well.
  return ModelLayers::Clamp(layer, low_, high_);
}

void DepthwiseConvolution::forward(cv::InputArrayOfArrays inputsArr,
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
  const int channels = src.size[1];
  const int h = src.size[2];
  const int w = src.size[3];
  const int oh = dst.size[2];
  const int ow = dst.size[3];
  const Geometry g = g_;
  // Each stride phase of the padded input is a plane of its own: tap (ky, kx) then reads phase
  // (ky*dh % sh, kx*dw % sw) from (ky*dh / sh, kx*dw / sw) on, a straight run over the output
  // rows laid at the plane's pitch (the columns past the output's are computed and dropped).
  const int pitch = ow + (g.kernelW - 1) * g.dilationW / g.strideW;
  const int rows = oh + (g.kernelH - 1) * g.dilationH / g.strideH;
  // The output rows at the plane's pitch, rounded up to whole blocks for SumTaps.
  const int run = (oh * pitch + kTapSumBlock - 1) / kTapSumBlock * kTapSumBlock;
  const int furthest = ((g.kernelH - 1) * g.dilationH / g.strideH) * pitch +
                       (g.kernelW - 1) * g.dilationW / g.strideW;
  // The rounded run may pass the last row, so a plane must also hold a full run from the furthest
  // tap's start; otherwise the last phase would be read past the buffer's end.
  const int planeSize = std::max(rows * pitch, furthest + run);
  const int phases = g.strideH * g.strideW;
  const int taps = g.kernelH * g.kernelW;
  std::vector<int> tapPlane(static_cast<std::size_t>(taps));
  std::vector<int> tapOffset(static_cast<std::size_t>(taps));
  for (int ky = 0; ky < g.kernelH; ++ky)
    for (int kx = 0; kx < g.kernelW; ++kx) {
      const int dy = ky * g.dilationH;
      const int dx = kx * g.dilationW;
      const auto t = static_cast<std::size_t>(ky * g.kernelW + kx);
      // With kernel 3, stride 2 and dilation 1, the tap at row 2, column 1 has dy 2 and dx 1: it
      // reads phase 1, starting one pitch in.
      tapPlane[t] = ((dy % g.strideH) * g.strideW + dx % g.strideW) * planeSize;
      tapOffset[t] = (dy / g.strideH) * pitch + dx / g.strideW;
    }
  const int planes = src.size[0] * channels;
  const float* in = src.ptr<float>();
  float* out = dst.ptr<float>();
  const float low = low_;
  const float high = high_;
  const auto body = [&](const cv::Range& range) {
    // Each range has its own buffers, since ranges may run at the same time. They are reused from
    // plane to plane, so every part that is read must be written anew.
    std::vector<float> phase(static_cast<std::size_t>(phases * planeSize));
    std::vector<float> acc(static_cast<std::size_t>(run));
    std::vector<const float*> from(static_cast<std::size_t>(taps));
    for (int p = range.start; p < range.end; ++p) {
      // Planes are counted through the whole batch: with 32 channels, plane 33 is channel 1 of the
      // second input.
      const int c = p % channels;
      const float* plane = in + static_cast<std::size_t>(p) * h * w;
      for (int a = 0; a < g.strideH; ++a)
        for (int b = 0; b < g.strideW; ++b) {
          float* q = phase.data() + static_cast<std::size_t>(a * g.strideW + b) * planeSize;
          // The tail past the last row is read by rounded-up runs, so it must hold defined values.
          std::fill(q + rows * pitch, q + planeSize, 0.0F);
          for (int y = 0; y < rows; ++y) {
            float* row = q + y * pitch;
            // The source row behind row y of phase a. Rows that fall in the padding become zeros.
            const int sy = y * g.strideH + a - g.padTop;
            if (sy < 0 || sy >= h) {
              std::fill(row, row + pitch, 0.0F);
              continue;
            }
            const float* line = plane + sy * w;
            // The columns whose source pixel is inside the picture: [x0, x1).
            const int x0 = std::clamp(CeilDiv(g.padLeft - b, g.strideW), 0, pitch);
            const int x1 = std::clamp(CeilDiv(w + g.padLeft - b, g.strideW), x0, pitch);
            std::fill(row, row + x0, 0.0F);
            std::fill(row + x1, row + pitch, 0.0F);
            const float* first = line + x0 * g.strideW + b - g.padLeft;
            if (g.strideW == 1)
              std::copy(first, first + (x1 - x0), row + x0);
            else
              for (int x = x0; x < x1; ++x)
                row[x] = first[(x - x0) * g.strideW];
          }
        }
      const float* k = weights_.ptr<float>(c);
      for (int t = 0; t < taps; ++t)
        from[static_cast<std::size_t>(t)] = phase.data() + tapPlane[static_cast<std::size_t>(t)] +
                                            tapOffset[static_cast<std::size_t>(t)];
      SumTaps(from.data(), k, taps, run, bias_[static_cast<std::size_t>(c)], low, high, acc.data());
      float* o = out + static_cast<std::size_t>(p) * oh * ow;
      // acc still has the plane's pitch; only the first ow columns of each row belong to the
      // output.
      for (int y = 0; y < oh; ++y)
        std::copy_n(acc.data() + y * pitch, ow, o + y * ow);
    }
  };
  // Up to two stripes per thread, so that a thread finishing early can take another, but no more
  // stripes than planes.
  cv::parallel_for_(cv::Range(0, planes), body, std::min(planes, cv::getNumThreads() * 2));
}

}  // namespace tobbel::vision
