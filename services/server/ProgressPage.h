#pragma once

#include <string>
#include <vector>

#include "DeviceProgress.h"
#include "Record.h"

namespace tobbel::server {

// The progress page for parents and teachers, in Chinese, in pages of a bounded size: the list
// of devices with their last day (kDevicesPerPage a page), and one device's page with a table of
// its latest days and two charts. Plain HTML with inline SVG and inline style: it works offline.
class ProgressPage {
 public:
  static constexpr long long kDevicesPerPage = 50;
  static constexpr std::size_t kDaysShown = 100;

  // page: from 1; pages: how many there are. signedIn: offer to sign out.
  [[nodiscard]] static std::string ListHtml(const std::vector<Device>& devices, long long page,
                                            long long pages, long long total, bool signedIn);
  // today: yyyy-MM-dd, the end of the 30 days charted. withList: a way back to the list.
  [[nodiscard]] static std::string DeviceHtml(const Device& device, const DeviceProgress& progress,
                                              const std::string& today, bool signedIn,
                                              bool withList);
  // The second question before a device's records are deleted.
  [[nodiscard]] static std::string DeleteHtml(const Device& device);
  // The sign-in form; wrong: say the last password was wrong.
  [[nodiscard]] static std::string LoginHtml(bool wrong);

  // "12 分 5 秒" and the like.
  [[nodiscard]] static std::string Duration(long long seconds);
  // "第 3 关" for "000003".
  [[nodiscard]] static std::string LevelName(const std::string& level);
};

}  // namespace tobbel::server
