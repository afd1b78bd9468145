/*
 * Looks up a factory by class name and calls it to build a cell view. Every registry starts with
 * one entry, so a cell naming a different class gets a view only after that name is registered.
 */
#include "stage/ViewRegistry.h"

#include "platform/device/Log.h"
#include "stage/ViewPlatform.h"

namespace tobbel {

ViewRegistry& ViewRegistry::Shared() {
  static ViewRegistry* registry = new ViewRegistry();  // never deleted: lives until exit
  return *registry;
}

ViewRegistry::ViewRegistry() {
  Register<ViewPlatform>("ViewPlatform");
}

void ViewRegistry::Register(std::string name, Factory factory) {
  factories_.insert_or_assign(std::move(name), std::move(factory));
}

std::unique_ptr<ViewPlatform> ViewRegistry::Create(std::string_view name, DataGrid& vo,
                                                   Node* parents, std::string theme,
                                                   Random& random) const {
  // The map's transparent std::less<> lets find compare the string_view directly, without building
  // a std::string.
  const auto it = factories_.find(name);
  if (it == factories_.end()) {
    Log::Error("cell view: unknown class \"" + std::string(name) + "\"");
    return nullptr;
  }
  return it->second(vo, parents, std::move(theme), random);
}

}  // namespace tobbel
