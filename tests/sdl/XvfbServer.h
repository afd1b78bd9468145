#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace tobbel::test {

// A virtual X display (Xvfb, installed by scripts/deps) for the tests' own use. It picks a
// display number itself, one without a lock file, starts Xvfb on it and takes it only when the
// display's lock names that server, so programs starting side by side each get their own (left
// to pick, two servers started together were once given the same display). Stopped and reaped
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
  // Null when the display was taken (error empty: try another) or Xvfb cannot run (error set).
  [[nodiscard]] static std::unique_ptr<XvfbServer> TryDisplay(int n, const std::string& screen,
                                                              std::string& error);
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tobbel::test
