#pragma once

#include <cstdint>
#include <filesystem>
#include <opencv2/core.hpp>
#include <span>

namespace tobbel::recognizer {

// Pictures in and out of the vision module without OpenCV's image readers (which bring a long
// tail of libraries for formats nobody sends here): JPEG through libturbojpeg, PNG through
// libpng. Pictures are in OpenCV's BGR order.
class PictureFiles {
 public:
  // An empty picture when the bytes are no JPEG.
  static cv::Mat DecodeJpeg(std::span<const std::uint8_t> jpeg);
  // A .jpg, .jpeg or .png file; an empty picture when it cannot be read.
  static cv::Mat Read(const std::filesystem::path& file);
  static bool WriteJpeg(const std::filesystem::path& file, const cv::Mat& bgr);
};

}  // namespace tobbel::recognizer
