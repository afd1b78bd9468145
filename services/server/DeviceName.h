#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tobbel::server {

// A name an adult gives a device on the page: one line of UTF-8 text without control
// characters, trimmed, not longer than a few words.
class DeviceName {
 public:
  static constexpr std::size_t kMaxBytes = 180;
  struct Refusal {
    std::string reason;
  };

  // The name to keep ("" takes the name back), or why the form's text is refused.
  [[nodiscard]] static std::variant<std::string, Refusal> FromForm(std::string_view text);
};

}  // namespace tobbel::server
