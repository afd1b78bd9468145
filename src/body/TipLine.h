#pragma once

#include <string>
#include <string_view>

namespace tobbel {

// The bottom tip line as the body and the camera see it: the program hands in the screens' one,
// so neither needs anything of the screens.
class TipLine {
 public:
  virtual ~TipLine() = default;
  virtual void Show(std::string_view text) = 0;
  virtual void Hide() = 0;
  // The text on the line now; empty while it is hidden.
  [[nodiscard]] virtual std::string Shown() const = 0;
};

}  // namespace tobbel
