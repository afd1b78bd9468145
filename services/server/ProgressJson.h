#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "DeviceProgress.h"
#include "Record.h"

namespace tobbel::server {

// The page's data for programs: the devices, and one device's days and charts.
class ProgressJson {
 public:
  [[nodiscard]] static nlohmann::ordered_json Devices(const std::vector<Device>& devices);
  // The days in pages of kDaysPerPage, page 1 the latest; each page oldest first.
  static constexpr std::size_t kDaysPerPage = 100;
  [[nodiscard]] static nlohmann::ordered_json Days(const Device& device,
                                                   const DeviceProgress& progress,
                                                   const std::string& today, long long page = 1);
};

}  // namespace tobbel::server
