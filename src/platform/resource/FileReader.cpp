/*
 * Opens the file once and makes its checks on the open descriptor, then reads in blocks until the
 * end. A failure returns a fault and a message with no text. An empty file is a success: its text
 * is set but has no characters.
 */
#include "platform/resource/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tobbel {
namespace {

FileReader::Result Fail(FileReader::Fault fault, std::string error) {
  FileReader::Result result;
  result.fault = fault;
  result.error = std::move(error);
  return result;
}

// Closes the descriptor on whichever path leaves Read; a negative value from a failed open is left
// alone.
struct Descriptor {
  explicit Descriptor(int value) : fd(value) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

}  // namespace

FileReader::Result FileReader::Read(const std::filesystem::path& file, std::size_t maxBytes) {
  const std::string name = file.string();
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
  const Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.fd < 0) {
    // Saved first because building the message may change errno.
    const int error = errno;
    return Fail(error == ENOENT ? Fault::Missing : Fault::Unreadable,
                name + ": cannot be read: " + std::strerror(error));
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // path is replaced in between.
  if (::fstat(in.fd, &info) != 0) {
    return Fail(Fault::Unreadable, name + ": cannot be read: " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    return Fail(Fault::NotRegular,
                name + ": " + (S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file") +
                    ", refused");
  }
  if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    return Fail(Fault::TooLarge, name + ": " + std::to_string(info.st_size) +
                                     " bytes, above the limit of " + std::to_string(maxBytes) +
                                     ", refused");
  }
  std::string text;
  // The reported size is just a hint for the allocation; the loop below ends when read returns 0.
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the call before it read anything, so it is simply repeated.
      if (errno == EINTR) continue;
      return Fail(Fault::Unreadable, name + ": cannot be read: " + std::strerror(errno));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      return Fail(Fault::TooLarge,
                  name + ": above the limit of " + std::to_string(maxBytes) + " bytes, refused");
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  Result result;
  result.text = std::move(text);
  return result;
}

}  // namespace tobbel
