#pragma once

#include <string_view>

namespace tobbel {

// The bottom tip line as the camera sees it: the program hands in the screens' one, so the
// camera needs nothing of the screens.
class TipLine {
 public:
  virtual ~TipLine() = default;
  virtual void Show(std::string_view text) = 0;
  virtual void Hide() = 0;
};

}  // namespace tobbel
