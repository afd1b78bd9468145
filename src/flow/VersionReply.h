#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobbel {

// The version check's reply read into its verdict: the update code and the recognition address,
// or why the reply takes the failure path. Plain code, apart from the start flow that acts on it.
class VersionReply {
 public:
  struct Verdict {
    std::string code;     // "10000", "10001" or "10002"; empty on failure
    std::string address;  // the recognition address; empty for "10002" and on failure
    std::string failure;  // empty when the reply is a verdict
  };

  // status: the HTTP status; only a 200's body is a verdict (a redirect's or other page's is
  // not, even when it looks like one).
  [[nodiscard]] static Verdict Read(long status, std::string_view body);
  // Why the "ipAddress" text is no address to connect to, nullopt when it is one: a control
  // character anywhere (a NUL would cut the text short), not an IPv4 address in dotted form,
  // or the unspecified, broadcast or a multicast address.
  [[nodiscard]] static std::optional<std::string> Refused(std::string_view address);
};

}  // namespace tobbel
