#pragma once

#include <string>
#include <string_view>

namespace tobbel {

// Whether a host, or the host of a URL, is this computer itself: localhost, 127.0.0.0/8 or ::1.
// Requests to it never go through a proxy (a school's proxy cannot reach this computer's
// loopback and answers for it with an error of its own).
class LoopbackHost {
 public:
  [[nodiscard]] static bool Is(std::string_view host);
  // False for a URL that does not parse.
  [[nodiscard]] static bool OfUrl(const std::string& url);
};

}  // namespace tobbel
