// libFuzzer target: the version check's reply, read into its verdict. The first two bytes pick
// the HTTP status (a 200 most of the time, so the body is read); the rest is the body. Whatever
// comes, the verdict is one of: a failure with a short one-line reason and nothing else, "10002"
// with no address, or "10000"/"10001" with an address that passes the check again and holds no
// control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "flow/VersionReply.h"

namespace {

using tobbel::VersionReply;

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Clean(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  long status = 200;
  if (size >= 2) {
    const unsigned pick = data[0] | (static_cast<unsigned>(data[1]) << 8U);
    if (pick % 8 == 7) status = static_cast<long>(pick % 600);
    data += 2;
    size -= 2;
  }
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const VersionReply::Verdict verdict = VersionReply::Read(status, body);
  if (!verdict.failure.empty()) {
    Check(verdict.code.empty() && verdict.address.empty());
    Check(verdict.failure.size() < 300 && Clean(verdict.failure));
    return 0;
  }
  Check(status == 200);
  if (verdict.code == "10002") {
    Check(verdict.address.empty());
    return 0;
  }
  Check(verdict.code == "10000" || verdict.code == "10001");
  Check(!VersionReply::Refused(verdict.address).has_value());
  Check(Clean(verdict.address) && verdict.address.size() <= 15);
  return 0;
}
