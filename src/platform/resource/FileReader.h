#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tobbel {

// Reads a whole file that must be a regular file of bounded size. Special files (a FIFO, a
// device such as /dev/zero) and directories are refused before anything is read, so a bad path
// can neither hang the reader nor make it take memory without end.
class FileReader {
 public:
  enum class Fault { None, Missing, NotRegular, TooLarge, Unreadable };

  struct Result {
    std::optional<std::string> text;  // set when the file was read whole
    Fault fault = Fault::None;
    std::string error;  // one line naming the file when text is empty
  };

  [[nodiscard]] static Result Read(const std::filesystem::path& file, std::size_t maxBytes);
};

}  // namespace tobbel
