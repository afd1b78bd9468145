#include "screens/ScreenViewComponents.h"

#include <memory>

#include "platform/scene/ComponentRegistry.h"
#include "screens/DebugOnly.h"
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
#include "screens/ViewCoach.h"
#include "screens/ViewLogLines.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"

namespace tobbel {
namespace {

template <class T>
ComponentRegistry::Factory Using(const std::function<ScreenServices()>& services) {
  return [services]() -> std::unique_ptr<Component> {
    auto made = std::make_unique<T>();
    if (services) made->Use(services());
    return made;
  };
}

}  // namespace

void ScreenViewComponents::Register(ComponentRegistry& registry,
                                    std::function<ScreenServices()> services) {
  registry.Register<UIManager>("UIManager");
  registry.Register("SGM", Using<SGM>(services));
  registry.Register("SViewWin", Using<SViewWin>(services));
  registry.Register<SViewMapLevelPoint>("SViewMapLevelPoint");
  registry.Register<SViewMapLevelStar>("SViewMapLevelStar");
  registry.Register<SViewInfo>("SViewInfo");
  registry.Register<SViewFail>("SViewFail");
  registry.Register("SViewEndRestart", Using<SViewEndRestart>(services));
  registry.Register<SViewUpdate>("SViewUpdate");
  registry.Register<ViewTipsBottom>("ViewTipsBottom");
  registry.Register<ViewCoach>("ViewCoach");
  registry.Register<DebugOnly>("DebugOnly");
  registry.Register<ViewLogLines>("ViewLogLines");
  registry.Register<ViewPrivacyProtocol>("ViewPrivacyProtocol");
  registry.Register<SViewParents>("SViewParents");
  registry.Register<SViewLoading>("SViewLoading");
  registry.Register<SGuideVideo>("SGuideVideo");
}

}  // namespace tobbel
