/*
 * Fills the component registry with a factory per type name. Some types are registered directly
 * and are simply constructed; the others go through Using, whose factory also hands the new
 * component its services.
 */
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

// The returned factory holds its own copy of `services`, so it stays usable after Register
// returns. It calls that function for each component made, not once at registration, so services
// that change in between reach the later components. Use runs before the component is returned, so
// it has its services before the registry can do anything with it.
template <class T>
ComponentRegistry::Factory Using(const std::function<ScreenServices()>& services) {
  return [services]() -> std::unique_ptr<Component> {
    auto made = std::make_unique<T>();
    // Calling an empty std::function throws, so without a provider the component is made with no
    // call to Use.
    if (services) made->Use(services());
    return made;
  };
}

}  // namespace

// The strings are the keys a component is made by, so renaming a class leaves its string as it is.
// A type that gains a Use method must move from the direct form to Using, or it is never handed
// its services.
void ScreenViewComponents::Register(ComponentRegistry& registry,
                                    std::function<ScreenServices()> services) {
  registry.Register<UIManager>("UIManager");
  registry.Register("SGM", Using<SGM>(services));
  registry.Register("SViewWin", Using<SViewWin>(services));
  registry.Register<SViewMapLevelPoint>("SViewMapLevelPoint");
  registry.Register<SViewMapLevelStar>("SViewMapLevelStar");
  registry.Register("SViewInfo", Using<SViewInfo>(services));
  registry.Register("SViewFail", Using<SViewFail>(services));
  registry.Register("SViewEndRestart", Using<SViewEndRestart>(services));
  registry.Register("SViewUpdate", Using<SViewUpdate>(services));
  registry.Register<ViewTipsBottom>("ViewTipsBottom");
  registry.Register("ViewCoach", Using<ViewCoach>(services));
  registry.Register<DebugOnly>("DebugOnly");
  registry.Register<ViewLogLines>("ViewLogLines");
  registry.Register("ViewPrivacyProtocol", Using<ViewPrivacyProtocol>(services));
  registry.Register("SViewParents", Using<SViewParents>(services));
  registry.Register<SViewLoading>("SViewLoading");
  registry.Register("SGuideVideo", Using<SGuideVideo>(services));
}

}  // namespace tobbel
