#include "screens/SGM.h"

#include <iterator>
#include <string>

#include "app/DataManager.h"
#include "app/Diagnostics.h"
#include "app/EventRegister.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/MoveEvents.h"
#include "app/MoveHub.h"
#include "app/NAME_CONFIG.h"
#include "app/ScreenSettings.h"
#include "flow/GameManager.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/services/PersistentStore.h"

namespace tobbel {

void SGM::Configure(const nlohmann::json& settings) {
  // A panel built in code may leave any of them out; a path given but leading nowhere is logged.
  const ScreenSettings s(GetNode(), settings, "SGM");
  if (Text* t = s.OptionalChild<Text>("timeInfoTxt")) timeInfoTxt = t;
  if (Node* n = s.OptionalChildNode("LogObj")) LogObj = n;
  if (Node* n = s.OptionalChildNode("FrameInfoObj")) FrameInfoObj = n;
}

void SGM::Start() {
  // The read-out is for developers: a child sees it only in a --debug run. It is kept up to date
  // either way.
  if (Text* t = timeInfoTxt.Get()) t->GetNode().SetActive(Diagnostics::debugKeys);
  if (Node* n = LogObj.Get()) n->SetActive(false);
  if (Node* n = FrameInfoObj.Get()) n->SetActive(false);
}

void SGM::Update() {
  ReadTimings();
  const Input& input = Engine::Current().GetInput();
  // Each row is tested on its own, in this order; both keys of a row pressed together count once.
  if (input.GetKeyDown(Key::W) || input.GetKeyDown(Key::Up)) OnD(0);
  if (input.GetKeyDown(Key::S) || input.GetKeyDown(Key::Down)) OnD(1);
  if (input.GetKeyDown(Key::A) || input.GetKeyDown(Key::Left)) OnD(2);
  if (input.GetKeyDown(Key::D) || input.GetKeyDown(Key::Right)) OnD(3);
  if (!Diagnostics::debugKeys) return;
  if (input.GetKeyDown(Key::Space)) OnNextMap();
  if (input.GetKeyDown(Key::F1)) {
    Toggle(LogObj);
    Toggle(FrameInfoObj);
  }
  if (input.GetKeyDown(Key::B)) {
    // The progress already loaded stays in memory until the next start.
    services_.app.store->DeleteAll();
    services_.app.store->Save();
  }
}

void SGM::ReadTimings() {
  const std::int64_t start = Diagnostics::imgStartTime.load();
  const std::int64_t sent = Diagnostics::imgSentTime.load();
  const std::int64_t received = Diagnostics::imgRecieveTime.load();
  if (sent > start) preTime1 = static_cast<int>(sent - start);
  if (received > sent) preTime2 = static_cast<int>(received - sent);
  if (Text* t = timeInfoTxt.Get()) {
    t->SetValue(std::to_string(preTime1) + "  " + std::to_string(preTime2));
  }
}

void SGM::Toggle(const Handle<Node>& node) {
  if (Node* n = node.Get()) n->SetActive(!n->ActiveInHierarchy());
}

void SGM::OnNextMap() {
  const std::optional<std::string_view> next =
      DataManager::Instance().GetValue(NAME_CONFIG::LEVEL, testid, LEVEL_PARAM_KEY::NEXT_LEVEL);
  testid = next && *next != "0" ? std::string(*next) : std::string("000001");
  services_.game->Start(testid);
}

void SGM::OnF(int num) {
  switch (num) {
    case 1:
      services_.game->Start();
      break;
    case 2:
      OnNextMap();
      break;
    case 11:
      EventRegister::Dispatch(MoveEvents::AreaName());
      break;
    default:
      break;
  }
}

void SGM::OnD(int num) {
  static constexpr Move kMoves[] = {Move::Up, Move::Down, Move::Left, Move::Right};
  if (moves_ == nullptr || num < 0 || num >= static_cast<int>(std::size(kMoves))) return;
  // A parent's screen holds play and takes the arrow keys itself: the hub refuses them then.
  moves_->Push(kMoves[num], MoveSource::Keys);
}

}  // namespace tobbel
