#pragma once

#include "body/TipLine.h"

namespace tobbel {

// The bottom tip line of the running screen manager, for the body and the camera; nothing while
// there is no screen manager or it has no tip line.
class ScreenTipLine : public TipLine {
 public:
  void Show(std::string_view text) override;
  void Hide() override;
  [[nodiscard]] std::string Shown() const override;
};

}  // namespace tobbel
