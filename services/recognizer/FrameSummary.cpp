/*
 * Collects counts of what arrived and turns them into a JSON report. Frame adds to the totals and
 * to two capped lists, Json builds the report from them on demand, and Write replaces the target
 * file with it. Nothing here locks, so recording and reporting must not overlap.
 */
#include "FrameSummary.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace tobbel::recognizer {

void FrameSummary::Frame(std::uint16_t code, std::size_t jpegBytes, bool decoded, int width,
                         int height, bool whileReplyDue) {
  ++perCode_[code];
  if (whileReplyDue) ++whileReplyDue_;
  if (!decoded) ++undecodable_;
  if (order_.size() < kMaxListed) order_.push_back(code);
  // An undecodable frame leaves no entry here, so positions in this list need not match those in
  // order_.
  if (decoded && pictures_.size() < kMaxListed) pictures_.push_back({jpegBytes, width, height});
}

std::string FrameSummary::Json() const {
  nlohmann::ordered_json j;
  j["connections"] = connections_;
  j["frames"] = order_;
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (const auto& [code, n] : perCode_)
    counts[std::to_string(code)] = n;
  j["framesPerCode"] = counts;
  nlohmann::ordered_json pictures = nlohmann::ordered_json::array();
  for (const Picture& p : pictures_)
    pictures.push_back({{"bytes", p.bytes}, {"width", p.width}, {"height", p.height}});
  j["jpegs"] = pictures;
  j["undecodable"] = undecodable_;
  j["framesWhileReplyDue"] = whileReplyDue_;
  j["badLengths"] = badLengths_;
  return j.dump(2) + "\n";
}

bool FrameSummary::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::trunc);
  out << Json();
  return static_cast<bool>(out);
}

}  // namespace tobbel::recognizer
