/*
 * Draws bytes from the kernel and writes each as two lowercase hexadecimal digits.
 */
#include "RandomBytes.h"

#include <sys/random.h>

#include <stdexcept>
#include <vector>

namespace tobbel::server {

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked for, so the loop goes on after those already filled.
  while (got < bytes) {
    const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes from the system");
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : raw) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace tobbel::server
