#pragma once

#include <string>

namespace tobbel::server {

// The page's password, kept only as an Argon2id hash in its encoded form (salt and cost inside).
class PasswordHash {
 public:
  static constexpr std::size_t kMinLength = 8;

  // A new hash with a fresh random salt; throws std::runtime_error when hashing fails.
  [[nodiscard]] static std::string Make(const std::string& password);
  // True when the password matches the encoded hash.
  [[nodiscard]] static bool Matches(const std::string& encoded, const std::string& password);
};

}  // namespace tobbel::server
