#include "screens/UIManager.h"

#include "app/LogUtils.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "screens/SViewEndRestart.h"
#include "screens/SViewFail.h"
#include "screens/SViewInfo.h"
#include "screens/SViewUpdate.h"
#include "screens/SViewWin.h"
#include "screens/ViewTipsBottom.h"

namespace tobbel {
namespace {

constexpr const char* kLauncherName = "Launcher";

Node* FindInScene(std::string_view path) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr || path.empty()) return nullptr;
  return engine->GetScene().FindPath(path);
}

}  // namespace

void UIManager::Configure(const nlohmann::json& settings) {
  tipsPath_ = settings.value("viewTipsBottom", tipsPath_);
  failPath_ = settings.value("viewFail", failPath_);
  winPath_ = settings.value("viewWin", winPath_);
  infoPath_ = settings.value("viewInfo", infoPath_);
  endRestartPath_ = settings.value("viewEndRestart", endRestartPath_);
  updatePath_ = settings.value("viewUpdate", updatePath_);
}

template <typename T>
void UIManager::Resolve(const std::string& path, const char* field, Handle<T>& handle) {
  Node* node = FindInScene(path);
  T* screen = node != nullptr ? node->GetComponent<T>() : nullptr;
  if (screen == nullptr) {
    LogUtils::LogError(std::string("UIManager: ") + field + " not found at \"" + path + "\"");
    handle = {};
    return;
  }
  handle = screen;
}

void UIManager::Start() {
  Resolve(tipsPath_, "viewTipsBottom", viewTipsBottom);
  Resolve(failPath_, "viewFail", viewFail);
  Resolve(winPath_, "viewWin", viewWin);
  Resolve(infoPath_, "viewInfo", viewInfo);
  Resolve(endRestartPath_, "viewEndRestart", viewEndRestart);
  Resolve(updatePath_, "viewUpdate", viewUpdate);

  if (SViewFail* fail = viewFail.Get()) fail->Init();
  if (SViewWin* win = viewWin.Get()) win->Init();
  if (SViewInfo* info = viewInfo.Get()) info->Init();
  if (SViewEndRestart* end = viewEndRestart.Get()) end->Init();
}

UIManager* UIManager::Find() {
  Node* launcher = FindInScene(kLauncherName);
  return launcher != nullptr ? launcher->GetComponent<UIManager>() : nullptr;
}

}  // namespace tobbel
