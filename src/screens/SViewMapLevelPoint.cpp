/*
 * Fills in one point of the level map: finds its two pictures and its label from the settings,
 * then sets the text and switches the pictures as the caller asks, skipping a part that was not
 * found.
 */
#include "screens/SViewMapLevelPoint.h"

#include "app/ScreenSettings.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"

namespace tobbel {

void SViewMapLevelPoint::Configure(const nlohmann::json& settings) {
  const ScreenSettings setting(GetNode(), settings, "SViewMapLevelPoint");
  imgRed = setting.ChildNode("imgRed");
  imgGreen = setting.ChildNode("imgGreen");
  txtNum = setting.Child<Text>("txtNum");
}

void SViewMapLevelPoint::SetName(const std::string& name) {
  if (Text* t = txtNum.Get()) t->SetValue(name);
}

void SViewMapLevelPoint::SetColor(bool isRed) {
  if (Node* n = imgRed.Get()) n->SetActive(isRed);
  if (Node* n = imgGreen.Get()) n->SetActive(!isRed);
}

}  // namespace tobbel
