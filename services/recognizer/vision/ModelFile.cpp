#include "vision/ModelFile.h"

#include <opencv2/core/utils/logger.hpp>
#include <stdexcept>

#include "vision/ModelLayers.h"

namespace tobbel::vision {

namespace {

// OpenCV's messages run over several lines with the source position: the first line is enough.
std::string FirstLine(const cv::Exception& e) {
  const std::string text = e.err.empty() ? e.what() : e.err;
  return text.substr(0, text.find('\n'));
}

}  // namespace

cv::dnn::Net ModelFile::Load(const std::string& path, const std::string& what, int side,
                             const std::vector<Output>& outputs) {
  // Under TSan our layers, run on TBB's workers whose hand-offs it cannot see, raise a report at
  // every copy and a picture takes minutes: OpenCV's own layers serve there.
#ifndef TOBBEL_OPENCV_LAYERS_ONLY
  ModelLayers::Install();
#endif
  cv::dnn::Net net;
  try {
    net = cv::dnn::readNetFromONNX(path);
  } catch (const cv::Exception& e) {
    throw std::runtime_error(path + " is no model OpenCV can read (" + FirstLine(e) + ")");
  }
  if (net.empty()) throw std::runtime_error("cannot read the " + what + " " + path);
  std::vector<std::string> names;
  for (const Output& o : outputs)
    names.emplace_back(o.name);
  std::vector<cv::Mat> outs;
  // OpenCV logs its own view of a failed run: the refusal below says it for us.
  const auto level = cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  try {
    const int shape[] = {1, 3, side, side};
    net.setInput(cv::Mat(4, shape, CV_32F, cv::Scalar(0)));
    net.forward(outs, names);
  } catch (const cv::Exception&) {
    cv::utils::logging::setLogLevel(level);
    throw std::runtime_error(path + " is not the " + what + " (it does not take a " +
                             std::to_string(side) + "x" + std::to_string(side) + " picture)");
  }
  cv::utils::logging::setLogLevel(level);
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (i >= outs.size() || outs[i].total() != outputs[i].values || outs[i].depth() != CV_32F)
      throw std::runtime_error(path + " is not the " + what + " (its output " + outputs[i].name +
                               " holds " + std::to_string(i < outs.size() ? outs[i].total() : 0) +
                               " numbers, not " + std::to_string(outputs[i].values) + ")");
  return net;
}

}  // namespace tobbel::vision
