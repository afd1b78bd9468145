#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tobbel::server {

// The verdict of the version check: which "updateCode" a game of a given version is told.
// Versions are dot-separated whole numbers compared part by part as numbers; a missing part
// counts as 0, so "1.2" equals "1.2.0".
class VersionRule {
 public:
  static constexpr const char* kCurrent = "10000";
  static constexpr const char* kUpdateOffered = "10001";
  static constexpr const char* kTooOld = "10002";

  // Empty texts: no such bound. Throws std::invalid_argument for a bound that is no version.
  VersionRule(std::string_view minVersion, std::string_view latestVersion);

  // The parts of a version text, or none when it is not whole numbers joined by dots.
  [[nodiscard]] static std::optional<std::vector<unsigned long>> Parse(std::string_view text);
  // Negative, zero or positive as a is older than, equal to or newer than b.
  [[nodiscard]] static int Compare(const std::vector<unsigned long>& a,
                                   const std::vector<unsigned long>& b);

  // The code for a version; none when the text is no version.
  [[nodiscard]] std::optional<std::string> CodeFor(std::string_view version) const;

 private:
  std::optional<std::vector<unsigned long>> min_;
  std::optional<std::vector<unsigned long>> latest_;
};

}  // namespace tobbel::server
