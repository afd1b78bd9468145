#pragma once

#include <string>
#include <string_view>

namespace tobbel {

class GameTime;

// The short system message shown over the game (the "press back once more" hint). Show keeps the
// text for kSeconds of real time; the desktop renderer draws Visible() on top of everything,
// headless runs only keep it. Main thread only.
class ToastOverlay {
 public:
  explicit ToastOverlay(const GameTime& time) : time_(time) {}

  void Show(std::string_view message);
  // The message while it is up, or "" once its time has run out.
  [[nodiscard]] std::string_view Visible() const;

  static constexpr double kSeconds = 2.0;

 private:
  const GameTime& time_;
  std::string message_;
  double until_ = 0.0;
};

}  // namespace tobbel
