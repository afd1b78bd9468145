#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace tobbel::test {

// A virtual X display (Xvfb, installed by scripts/deps) for the tests' own use: it picks a free
// display number itself, so tests running side by side each get their own. Stopped and reaped
// when this object goes.
class XvfbServer {
 public:
  // screen: WIDTHxHEIGHTxDEPTH. Null with the reason in error when Xvfb does not come up.
  [[nodiscard]] static std::unique_ptr<XvfbServer> Start(
      std::string& error, const std::string& screen = "1920x1080x24");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", for DISPLAY.
  [[nodiscard]] const std::string& Display() const { return display_; }

 private:
  XvfbServer() = default;
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tobbel::test
