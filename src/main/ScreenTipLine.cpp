/*
 * Passes tip calls on to the screen manager's bottom tip view, looked up afresh each time so that
 * no pointer to it is kept between calls.
 */
#include "main/ScreenTipLine.h"

#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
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

std::string ScreenTipLine::Shown() const {
  const ViewTipsBottom* tips = Tips();
  // An inactive tip node reads as empty whatever text its label holds; the null test on the view
  // must stay first.
  if (tips == nullptr || !tips->GetNode().ActiveSelf() || tips->Label() == nullptr) return {};
  return tips->Label()->Value();
}

void ScreenTipLine::Hide() {
  if (ViewTipsBottom* tips = Tips()) tips->HideTips("");
}

}  // namespace tobbel
