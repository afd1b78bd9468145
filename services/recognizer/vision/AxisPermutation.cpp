/*
 * Copies a tensor into another order of axes, as a layer of OpenCV's dnn module. Handles has to
 * accept the parameters before a layer is constructed, since the constructor takes the order
 * unchecked. getMemoryShapes derives the output's shape from that order, and forward turns it into
 * a size and an input stride for each output axis. Permute then writes the output front to back
 * while jumping about in the input.
 */
#include "vision/AxisPermutation.h"

#include <cstdint>

namespace tobbel::vision {

namespace {

template <typename T>
void Permute(const T* in, T* out, const std::vector<int>& sizes, const std::vector<int>& strides) {
  // sizes and strides (in elements of the input) by output axis; at least two axes.
  const std::size_t n = sizes.size();
  const int rows = sizes[n - 2];
  const int cols = sizes[n - 1];
  const std::ptrdiff_t rowStride = strides[n - 2];
  const std::ptrdiff_t colStride = strides[n - 1];
  std::vector<int> at(n - 2, 0);
  std::ptrdiff_t base = 0;
  for (;;) {
    for (int y = 0; y < rows; ++y) {
      const T* row = in + base + y * rowStride;
      for (int x = 0; x < cols; ++x)
        *out++ = row[x * colStride];
    }
    // The next place of the outer axes, the last of them counting fastest.
    std::size_t k = n - 2;
    // base stays the sum of at[k] * strides[k]. Input 2x3x4 in the order (2, 0, 1) has sizes 4, 2,
    // 3 and strides 1, 12, 4: base runs 0, 1, 2, 3, then the fourth step is taken back to 0 and,
    // no axis being left to carry into, the copy ends.
    while (k > 0) {
      --k;
      base += strides[k];
      if (++at[k] < sizes[k]) break;
      base -= static_cast<std::ptrdiff_t>(sizes[k]) * strides[k];
      at[k] = 0;
      if (k == 0) return;
    }
    // Two axes leave nothing outer to count, so the one double loop was the whole copy; without
    // this return it would run again past the output's end.
    if (n == 2) return;
  }
}

}  // namespace

bool AxisPermutation::Handles(const cv::dnn::LayerParams& params) {
  if (!params.has("order")) return false;
  const cv::dnn::DictValue& order = params.get("order");
  if (order.size() < 2) return false;
  // Each axis must come exactly once: (0, 2, 1) passes, (0, 0, 1) does not, as it would repeat one
  // axis and drop another.
  std::vector<bool> seen(static_cast<std::size_t>(order.size()), false);
  for (int i = 0; i < order.size(); ++i) {
    const int a = order.get<int>(i);
    if (a < 0 || a >= order.size() || seen[static_cast<std::size_t>(a)]) return false;
    seen[static_cast<std::size_t>(a)] = true;
  }
  return true;
}

AxisPermutation::AxisPermutation(const cv::dnn::LayerParams& params) : cv::dnn::Layer(params) {
  const cv::dnn::DictValue& order = params.get("order");
  for (int i = 0; i < order.size(); ++i)
    order_.push_back(order.get<int>(i));
}

bool AxisPermutation::getMemoryShapes(const std::vector<cv::dnn::MatShape>& inputs,
                                      int /*requiredOutputs*/,
                                      std::vector<cv::dnn::MatShape>& outputs,
                                      std::vector<cv::dnn::MatShape>& /*internals*/) const {
  CV_Assert(inputs.size() == 1 && inputs[0].size() == order_.size());
  cv::dnn::MatShape out;
  for (int a : order_)
    out.push_back(inputs[0][static_cast<std::size_t>(a)]);
  outputs.assign(1, out);
  // False keeps OpenCV from giving input and output the same memory, where a write could destroy a
  // number still to be read.
  return false;
}

void AxisPermutation::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                              cv::OutputArrayOfArrays /*internals*/) {
  std::vector<cv::Mat> inputs;
  std::vector<cv::Mat> outputs;
  inputsArr.getMatVector(inputs);
  outputsArr.getMatVector(outputs);
  const cv::Mat& src = inputs[0];
  cv::Mat& dst = outputs[0];
  CV_Assert(src.dims == static_cast<int>(order_.size()) && src.isContinuous() &&
            dst.isContinuous() && src.type() == dst.type() && src.total() == dst.total());
  // Permute copies an inner block before it looks at the outer sizes, so an outer size of 0 must
  // not reach it.
  if (src.total() == 0) return;
  const std::size_t n = order_.size();
  std::vector<std::ptrdiff_t> inStride(n, 1);
  // Built from the last axis backwards: 2x3x4 gives strides 12, 4, 1.
  for (std::size_t k = n - 1; k > 0; --k)
    inStride[k - 1] = inStride[k] * src.size[static_cast<int>(k)];
  std::vector<int> sizes;
  std::vector<int> strides;
  for (int a : order_) {
    sizes.push_back(src.size[a]);
    strides.push_back(static_cast<int>(inStride[static_cast<std::size_t>(a)]));
  }
  // Only the element's width matters, as the bits are moved unread: floats travel as 32-bit
  // integers.
  switch (src.elemSize()) {
    case 1:
      Permute(src.ptr<std::uint8_t>(), dst.ptr<std::uint8_t>(), sizes, strides);
      break;
    case 2:
      Permute(src.ptr<std::uint16_t>(), dst.ptr<std::uint16_t>(), sizes, strides);
      break;
    case 4:
      Permute(src.ptr<std::uint32_t>(), dst.ptr<std::uint32_t>(), sizes, strides);
      break;
    case 8:
      Permute(src.ptr<std::uint64_t>(), dst.ptr<std::uint64_t>(), sizes, strides);
      break;
    default:
      CV_Error(cv::Error::StsUnsupportedFormat, "an element size AxisPermutation does not copy");
  }
}

}  // namespace tobbel::vision
