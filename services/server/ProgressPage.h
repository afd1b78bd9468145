#pragma once

#include <string>
#include <vector>

#include "DeviceProgress.h"
#include "Record.h"

namespace tobbel::server {

// The progress page for parents and teachers, in Chinese: one section per device with a table
// of its days and two charts. Plain HTML with inline SVG and inline style: it works offline.
class ProgressPage {
 public:
  struct Section {
    Device device;
    DeviceProgress progress;
  };

  // today: yyyy-MM-dd, the end of the 30 days charted. signedIn: offer to sign out.
  [[nodiscard]] static std::string Html(const std::vector<Section>& sections,
                                        const std::string& today, bool signedIn);
  // The sign-in form; wrong: say the last password was wrong.
  [[nodiscard]] static std::string LoginHtml(bool wrong);

  // "12 分 5 秒" and the like.
  [[nodiscard]] static std::string Duration(long long seconds);
  // "第 3 关" for "000003".
  [[nodiscard]] static std::string LevelName(const std::string& level);
};

}  // namespace tobbel::server
