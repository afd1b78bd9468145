/*
 * Turns dotted version texts into lists of numbers and judges a game's version against two
 * optional bounds. The bounds are parsed once, when the rule is built, so a bad one stops
 * construction; a bad version asked about later just gives no code. Both go through the same
 * parser.
 */
#include "VersionRule.h"

#include <algorithm>
#include <stdexcept>

namespace tobbel::server {

namespace {

std::optional<std::vector<unsigned long>> Bound(std::string_view text, const char* flag) {
  if (text.empty()) return std::nullopt;
  auto parts = VersionRule::Parse(text);
  if (!parts)
    throw std::invalid_argument(std::string(flag) + ": \"" + std::string(text) +
                                "\" is no version (whole numbers joined by dots, like 1.2.0)");
  return parts;
}

}  // namespace

VersionRule::VersionRule(std::string_view minVersion, std::string_view latestVersion)
    : min_(Bound(minVersion, "--min-version")), latest_(Bound(latestVersion, "--latest-version")) {}

std::optional<std::vector<unsigned long>> VersionRule::Parse(std::string_view text) {
  std::vector<unsigned long> parts;
  // Nine digits a part keeps every part inside an unsigned long with room to spare.
  constexpr std::size_t kMaxDigits = 9;
  constexpr std::size_t kMaxParts = 8;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty part refuses "", "1..2" and "1."; the digit test also keeps signs and spaces from
    // reaching stoul, which would accept them.
    if (part.empty() || part.size() > kMaxDigits ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    parts.push_back(std::stoul(std::string(part)));
    if (parts.size() > kMaxParts) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

int VersionRule::Compare(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Padding with 0 makes 1.2 equal 1.2.0, and comparing numbers puts 1.10 after 1.9.
    const unsigned long x = i < a.size() ? a[i] : 0;
    const unsigned long y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::optional<std::string> VersionRule::CodeFor(std::string_view version) const {
  const auto parts = Parse(version);
  if (!parts) return std::nullopt;
  // The minimum is tested first, so it wins when a version is below both bounds. With bounds 1.2
  // and 1.5, version 1.1 is too old, 1.3 is offered the update and 1.5 is current.
  if (min_ && Compare(*parts, *min_) < 0) return std::string(kTooOld);
  if (latest_ && Compare(*parts, *latest_) < 0) return std::string(kUpdateOffered);
  return std::string(kCurrent);
}

}  // namespace tobbel::server
