/*
 * Converts between picture files and three-channel BGR matrices. Read chooses by extension: .png
 * goes to libpng, and other files are loaded whole and passed to DecodeJpeg. Reading reports
 * failure as an empty matrix, writing as false.
 */
#include "PictureFiles.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tobbel::recognizer {

namespace {

// Owns a turbojpeg handle for one scope, so early returns destroy it too.
struct Handle {
  tjhandle h;
  ~Handle() {
    if (h != nullptr) tjDestroy(h);
  }
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

cv::Mat ReadPng(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return {};
  // Set before the finishing call, this makes libpng convert grey or palette files to 8-bit BGR as
  // well, which is what the matrix has room for.
  image.format = PNG_FORMAT_BGR;
  cv::Mat out(static_cast<int>(image.height), static_cast<int>(image.width), CV_8UC3);
  const bool ok = png_image_finish_read(&image, nullptr, out.data,
                                        static_cast<png_int_32>(out.step[0]), nullptr) != 0;
  png_image_free(&image);
  return ok ? out : cv::Mat();
}

}  // namespace

cv::Mat PictureFiles::DecodeJpeg(std::span<const std::uint8_t> jpeg) {
  if (jpeg.empty()) return {};
  const Handle d{tjInitDecompress()};
  if (d.h == nullptr) return {};
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  const auto size = static_cast<unsigned long>(jpeg.size());
  if (tjDecompressHeader3(d.h, jpeg.data(), size, &width, &height, &subsampling, &colorspace) !=
          0 ||
      width <= 0 || height <= 0)
    return {};
  cv::Mat out(height, width, CV_8UC3);
  // A nonzero result may be only a warning, with a usable picture in out; the error code tells the
  // two apart.
  if (tjDecompress2(d.h, jpeg.data(), size, out.data, width, static_cast<int>(out.step[0]), height,
                    TJPF_BGR, 0) != 0 &&
      tjGetErrorCode(d.h) == TJERR_FATAL)
    return {};
  return out;
}

cv::Mat PictureFiles::Read(const std::filesystem::path& file) {
  const std::string ext = Lower(file.extension().string());
  if (ext == ".png") return ReadPng(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return DecodeJpeg(bytes);
}

bool PictureFiles::WriteJpeg(const std::filesystem::path& file, const cv::Mat& bgr) {
  const Handle c{tjInitCompress()};
  if (c.h == nullptr || bgr.type() != CV_8UC3) return false;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // As out starts null, turbojpeg allocates the buffer itself, so tjFree has to release it on both
  // the failing and the normal path. The 85 is the JPEG quality.
  if (tjCompress2(c.h, bgr.data, bgr.cols, static_cast<int>(bgr.step[0]), bgr.rows, TJPF_BGR, &out,
                  &size, TJSAMP_420, 85, 0) != 0) {
    tjFree(out);
    return false;
  }
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
  tjFree(out);
  return static_cast<bool>(f);
}

}  // namespace tobbel::recognizer
