#pragma once

#include "app/AppComponents.h"
#include "platform/ComponentRegistry.h"
#include "platform/ResourceLoader.h"
#include "screens/SViewUpdate.h"
#include "screens/ViewLogLines.h"
#include "screens/ViewTipsBottom.h"

namespace tobbel::test {

// What the update prompt, the tip line and the developers' panel templates are made of, known to
// the shared registry (the game registers its screens at start-up), over the shipped resources.
inline void UseUpdateTipsPanelTemplates() {
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  ComponentRegistry& registry = ComponentRegistry::Shared();
  RegisterEngineComponents(registry);
  if (!registry.Has("SGM")) AppComponents::Register(registry);
  if (!registry.Has("SViewUpdate")) registry.Register<SViewUpdate>("SViewUpdate");
  if (!registry.Has("ViewTipsBottom")) registry.Register<ViewTipsBottom>("ViewTipsBottom");
  if (!registry.Has("ViewLogLines")) registry.Register<ViewLogLines>("ViewLogLines");
}

}  // namespace tobbel::test
