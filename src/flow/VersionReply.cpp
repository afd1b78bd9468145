/*
 * Turns an HTTP status and body into a verdict through a row of checks, where the first one to
 * fail ends the reading with its reason. Read takes the members out through TextOf and passes the
 * address to Refused, so an address in a verdict has passed both the form and the range tests.
 */
#include "flow/VersionReply.h"

#include <arpa/inet.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/resource/TextExcerpt.h"

namespace tobbel {
namespace {

constexpr std::size_t kQuoteBytes = 40;

// A member's text form: a string as it is, a number as written; anything else has none.
std::optional<std::string> TextOf(const nlohmann::json& reply, const char* key) {
  // A code sent as the number 10000 reads the same as the string "10000", but 10000.0 keeps its
  // fraction and is then unknown. A null, boolean, array or object counts as missing.
  const auto it = reply.find(key);
  if (it == reply.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

VersionReply::Verdict Failed(std::string why) {
  VersionReply::Verdict verdict;
  verdict.failure = std::move(why);
  return verdict;
}

}  // namespace

std::optional<std::string> VersionReply::Refused(std::string_view address) {
  for (const char c : address) {
    // Where char is signed, a byte from 0x80 up would be negative and count as a control character
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "holds a control character";
  }
  // The client connects to addresses only and never looks a name up, so a host name could never
  // be reached.
  const std::string text(address);
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return "is not an IPv4 address";
  const std::uint32_t host = ntohl(parsed.s_addr);
  if (host == 0) return "is the unspecified address";
  if (host == 0xFFFFFFFFU) return "is the broadcast address";
  // In host order the first octet is on top, so the upper four bits are 0xE for first octets 224
  // (0xE0) to 239 (0xEF).
  if ((host >> 28) == 0xEU) return "is a multicast address";
  return std::nullopt;
}

VersionReply::Verdict VersionReply::Read(long status, std::string_view body) {
  if (status != 200) return Failed("HTTP " + std::to_string(status) + " is no verdict");
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next test.
  const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (!reply.is_object()) return Failed("the reply is not a JSON object");
  const std::optional<std::string> code = TextOf(reply, "updateCode");
  if (!code) return Failed("the reply has no \"updateCode\"");
  if (*code != "10000" && *code != "10001" && *code != "10002") {
    return Failed("unknown \"updateCode\" " + TextExcerpt::Of(*code, kQuoteBytes));
  }
  Verdict verdict;
  verdict.code = *code;
  // Returns before "ipAddress" is looked at, so a missing or bad address cannot turn this verdict
  // into a failure.
  if (*code == "10002") return verdict;
  const std::optional<std::string> address = TextOf(reply, "ipAddress");
  if (!address) return Failed("\"ipAddress\" is not an IPv4 address: (missing)");
  if (const std::optional<std::string> why = Refused(*address)) {
    return Failed("\"ipAddress\" " + *why + ": " + TextExcerpt::Of(*address, kQuoteBytes));
  }
  verdict.address = *address;
  return verdict;
}

}  // namespace tobbel
