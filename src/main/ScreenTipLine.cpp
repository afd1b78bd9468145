#include "main/ScreenTipLine.h"

#include "screens/UIManager.h"
#include "screens/ViewTipsBottom.h"

namespace tobbel {
namespace {

ViewTipsBottom* Tips() {
  UIManager* screens = UIManager::Find();
  return screens != nullptr ? screens->TipsBottom() : nullptr;
}

}  // namespace

void ScreenTipLine::Show(std::string_view text) {
  if (ViewTipsBottom* tips = Tips()) tips->ShowTips(text);
}

void ScreenTipLine::Hide() {
  if (ViewTipsBottom* tips = Tips()) tips->HideTips("");
}

}  // namespace tobbel
