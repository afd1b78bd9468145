#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tobbel::recognizer {

// What the stand-in service saw, written as JSON at exit.
class FrameSummary {
 public:
  static constexpr std::size_t kMaxListed = 10000;  // a long play keeps counting, not listing

  void Connection() { ++connections_; }
  void BadLength() { ++badLengths_; }
  // A frame of this code; its picture's size and dimensions, or not decodable.
  void Frame(std::uint16_t code, std::size_t jpegBytes, bool decoded, int width, int height,
             bool whileReplyDue);

  [[nodiscard]] std::string Json() const;
  // false when the file cannot be written.
  [[nodiscard]] bool Write(const std::string& path) const;

 private:
  struct Picture {
    std::size_t bytes;
    int width;
    int height;
  };
  int connections_ = 0;
  int badLengths_ = 0;
  int undecodable_ = 0;
  int whileReplyDue_ = 0;
  std::vector<std::uint16_t> order_;
  std::map<std::uint16_t, int> perCode_;
  std::vector<Picture> pictures_;
};

}  // namespace tobbel::recognizer
