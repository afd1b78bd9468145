/*
 * Makes and checks Argon2id password hashes. The encoded text carries its own salt and cost, so
 * changing the constants affects new hashes while stored ones still verify.
 */
#include "PasswordHash.h"

#include <argon2.h>

#include <stdexcept>
#include <vector>

#include "RandomBytes.h"

namespace tobbel::server {

namespace {
// Argon2id at the cost the RFC's second recommendation names for memory-constrained use:
// 3 passes over 64 MiB, one lane.
constexpr uint32_t kPasses = 3;
constexpr uint32_t kMemoryKiB = 64 * 1024;
constexpr uint32_t kLanes = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
}  // namespace

std::string PasswordHash::Make(const std::string& password) {
  const std::string salt = RandomHex(kSaltBytes);
  // The salt's length is taken from the text itself, because the hex text is what gets hashed, not
  // raw bytes. The result includes room for the closing zero.
  const std::size_t length = argon2_encodedlen(
      kPasses, kMemoryKiB, kLanes, static_cast<uint32_t>(salt.size()), kHashBytes, Argon2_id);
  std::vector<char> encoded(length);
  const int rc =
      argon2id_hash_encoded(kPasses, kMemoryKiB, kLanes, password.data(), password.size(),
                            salt.data(), salt.size(), kHashBytes, encoded.data(), encoded.size());
  if (rc != ARGON2_OK) throw std::runtime_error(std::string("argon2: ") + argon2_error_message(rc));
  return std::string(encoded.data());
}

// A malformed encoding also gives false, just like a wrong password.
bool PasswordHash::Matches(const std::string& encoded, const std::string& password) {
  return argon2id_verify(encoded.c_str(), password.data(), password.size()) == ARGON2_OK;
}

}  // namespace tobbel::server
