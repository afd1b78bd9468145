#pragma once

#include <cstddef>
#include <opencv2/dnn.hpp>
#include <string>
#include <vector>

namespace tobbel::vision {

// A model file read and checked before the first picture: it must take a square RGB picture of
// its side and give its named outputs at their sizes, so a wrong file (the other model, say) is
// refused at start with its name instead of failing on a picture.
class ModelFile {
 public:
  struct Output {
    const char* name;
    std::size_t values;  // how many numbers it holds
  };

  // Throws std::runtime_error naming the file when it is no ONNX model or not the one `what`
  // names.
  [[nodiscard]] static cv::dnn::Net Load(const std::string& path, const std::string& what, int side,
                                         const std::vector<Output>& outputs);
};

}  // namespace tobbel::vision
