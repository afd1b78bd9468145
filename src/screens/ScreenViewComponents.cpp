/*
 * Fills a component registry with the screen classes, binding each to the string under which a
 * template can ask for it.
 */
#include "screens/ScreenViewComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "screens/SGM.h"
#include "screens/SGuideVideo.h"
#include "screens/SViewEndRestart.h"
#include "screens/SViewFail.h"
#include "screens/SViewInfo.h"
#include "screens/SViewLoading.h"
#include "screens/SViewMapLevelPoint.h"
#include "screens/SViewMapLevelStar.h"
#include "screens/SViewParents.h"
#include "screens/SViewUpdate.h"
#include "screens/SViewWin.h"
#include "screens/UIManager.h"
#include "screens/ViewLogLines.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"

namespace tobbel {

// The strings are written out by hand and do not follow a rename of the class; changing one would
// break the templates that use it. A new screen or view needs its own line here before templates
// can name it. The map point and star are listed separately because the win screen builds them
// from templates of their own.
void ScreenViewComponents::Register(ComponentRegistry& registry) {
  registry.Register<UIManager>("UIManager");
  registry.Register<SGM>("SGM");
  registry.Register<SViewWin>("SViewWin");
  registry.Register<SViewMapLevelPoint>("SViewMapLevelPoint");
  registry.Register<SViewMapLevelStar>("SViewMapLevelStar");
  registry.Register<SViewInfo>("SViewInfo");
  registry.Register<SViewFail>("SViewFail");
  registry.Register<SViewEndRestart>("SViewEndRestart");
  registry.Register<SViewUpdate>("SViewUpdate");
  registry.Register<ViewTipsBottom>("ViewTipsBottom");
  registry.Register<ViewLogLines>("ViewLogLines");
  registry.Register<ViewPrivacyProtocol>("ViewPrivacyProtocol");
  registry.Register<SViewParents>("SViewParents");
  registry.Register<SViewLoading>("SViewLoading");
  registry.Register<SGuideVideo>("SGuideVideo");
}

}  // namespace tobbel
