#include "camera/Recognition.h"

#include <memory>
#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/GamePause.h"
#include "app/LogUtils.h"
#include "app/MusicManager.h"
#include "camera/ActionMoves.h"
#include "camera/CameraControl.h"
#include "camera/SCamRect.h"
#include "flow/GameManager.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "protocol/ProtocolEnum.h"
#include "recognition/SocketManager.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

constexpr const char* kGreen = "green";
constexpr const char* kOrange = "orange";

void Post(std::string_view name, std::int32_t value) {
  EventData event(name);
  event.Data = value;
  EventRegister::Dispatch(event);
}

Node* PathOrSelf(Node& self, const nlohmann::json& settings, const char* key) {
  const std::string path = settings.value(key, std::string());
  if (path.empty()) return &self;
  Node* node = self.Find(path);
  if (node == nullptr) LogUtils::LogError(std::string("Recognition: no ") + key + " at " + path);
  return node;
}

}  // namespace

void Recognition::Configure(const nlohmann::json& settings) {
  RectTemplate = settings.value("RectTemplate", RectTemplate);
  Node* can = PathOrSelf(GetNode(), settings, "RawTransCan");
  RawTransCan = can != nullptr ? can->GetComponent<LayoutRect>() : nullptr;
  if (can != nullptr && !RawTransCan) LogUtils::LogError("Recognition: RawTransCan has no rect");
  RawTrans = PathOrSelf(GetNode(), settings, "RawTrans");
}

void Recognition::Start() {
  if (registered_) return;
  registered_ = true;
  // The socket manager keeps its handlers for good; once this view is gone they do nothing.
  SocketManager& socket = SocketManager::Ins();
  const std::weak_ptr<const void> life = LifeToken();
  const auto bind = [this, life](void (Recognition::*handler)(const SocketValueList&)) {
    return [this, life, handler](const SocketValueList& values) {
      if (!life.expired()) (this->*handler)(values);
    };
  };
  socket.RegisterHandler(ProtocolEnum::SC_FIND_PLAYER, bind(&Recognition::OnFindPlayer));
  socket.RegisterHandler(ProtocolEnum::SC_LOCK_PLAYER, bind(&Recognition::OnLockPlayer));
  socket.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER, bind(&Recognition::OnActionPlayer));
  events_.Listen(ENUM_EVENT::RECOGNITION_STATE_CHANGE,
                 Listener::Of(this, &Recognition::OnStateChange));
}

void Recognition::OnStateChange(const EventData& event) {
  if (!event.Data) return;
  lockPhase_ = *event.Data == CameraControl::kLock;
  if (lockPhase_) strayLogged_ = false;
}

void Recognition::OnFindPlayer(const SocketValueList& values) {
  const FindReply reply = FindReply::From(values);
  ShowRect(reply.boxes, kOrange, true);
  if (!reply.boxes.empty()) Post(ENUM_EVENT::RECOGNITION_RESULT, 1);
  EventRegister::Dispatch(ENUM_EVENT::ASK_NEW_IMG);
}

void Recognition::OnLockPlayer(const SocketValueList& values) {
  if (!lockPhase_) {
    if (!strayLogged_) LogUtils::LogError("lock reply outside the lock phase: ignored");
    strayLogged_ = true;
    return;
  }
  const LockReply reply = LockReply::From(values);
  const bool any = !reply.boxes.empty();
  if (!reply.locked) {
    if (isException && isExceptionTips && any) {
      isExceptionTips = false;
      MusicManager::Ins().PlayDialog(kTipSeenAgain);
    }
    ShowRect(reply.boxes, kOrange, true);
    EventRegister::Dispatch(ENUM_EVENT::ASK_NEW_IMG);
    return;
  }
  if (isException) {
    // Found again after a loss: the running level goes on.
    isException = false;
    isExceptionTips = false;
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_EXCEPTION, "", "close"});
  } else {
    GameManager::Instance().Start();
  }
  // Locked: the phase is over, whatever the service says next.
  lockPhase_ = false;
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_LOGIN, "", ""});
  LogUtils::Log("绑定成功");
  MusicManager::Ins().PlayEffect(kConfirm);
  Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
  if (any) {
    Post(ENUM_EVENT::PLAYER_BIND_POS, LockReply::SideOf(reply.boxes.front().CentreX()));
    ShowRect(reply.boxes, kGreen, true);
  }
  // No ASK_NEW_IMG: the camera's lock effect lets the next frame go.
}

void Recognition::OnActionPlayer(const SocketValueList& values) {
  const ActionReply reply = ActionReply::From(values);
  if (reply.Lost()) {
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_EXCEPTION, "", "open"});
    MusicManager::Ins().PlayEffect(kMiss);
    MusicManager::Ins().PlayDialog(kTipLost);
    isException = true;
    isExceptionTips = true;
    Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, CameraControl::kLock);
    ShowRect({}, kGreen, false);
  } else {
    ShowRect({reply.box}, kGreen, false);
  }
  // Every code but none is logged as sent, a code the link does not know too.
  if (reply.code != static_cast<std::int32_t>(ActionCode::None)) {
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_ACTION, std::to_string(reply.code), ""});
    LogUtils::Log("触发动作：" + std::to_string(reply.code));
  }
  // Also when the player is lost: the service's last word on the move still counts.
  if (const std::optional<std::string_view> move =
          ActionMoves::EventOf(reply.Action(), CameraControl::IsFontface)) {
    // A parent's screen holds play: the child's moves wait for it to close.
    if (!GamePause::On()) EventRegister::Dispatch(*move);
  }
  EventRegister::Dispatch(ENUM_EVENT::ASK_NEW_IMG);
}

Node* Recognition::Marker(std::size_t index) {
  while (RectList.size() <= index) {
    Node* made =
        RawTrans ? TemplateLoader::Shared().Instantiate(RectTemplate, RawTrans.Get()) : nullptr;
    if (made == nullptr) return nullptr;
    RectList.emplace_back(made);
  }
  return RectList[index].Get();
}

void Recognition::ShowOne(std::size_t index, const BodyBox& box, std::string_view color, bool isBig,
                          LayoutRect::Vec2 container) {
  Node* marker = Marker(index);
  if (marker == nullptr) return;
  if (!marker->ActiveSelf()) marker->SetActive(true);
  if (auto* rect = marker->GetComponent<SCamRect>()) rect->SetRect(isBig, color);
  const auto [x1, y1, x2, y2] = box;
  if (auto* layout = marker->GetComponent<LayoutRect>()) {
    const float w = container.x;
    const float h = container.y;
    layout->SetSize({(x2 - x1) * w, (y2 - y1) * h});
    // From the container's centre, y up; the box's y grows down from the top of the frame.
    layout->SetAnchoredPosition({(x1 + x2 - 1.0F) * w * 0.5F, (y1 + y2 - 1.0F) * h * -0.5F});
  }
}

void Recognition::ShowRect(const BodyBoxes& boxes, std::string_view color, bool isBig) {
  std::size_t drawn = 0;
  if (boxes.size() > kQuietBoxes) {
    LogUtils::LogError("rect error length: " + std::to_string(boxes.size()));
  }
  const LayoutRect* can = RawTransCan.Get();
  const LayoutRect::Vec2 container = can != nullptr ? can->Size() : LayoutRect::Vec2{};
  for (const BodyBox& box : boxes) {
    if (drawn == kMaxMarkers) break;
    ShowOne(drawn++, box, color, isBig, container);
  }
  std::size_t hidden = 0;
  for (std::size_t i = drawn; i < RectList.size(); ++i) {
    if (hidden == kQuietBoxes) {
      LogUtils::LogError("rect error: " + std::to_string(RectList.size()));
      break;
    }
    if (Node* marker = RectList[i].Get()) marker->SetActive(false);
    ++hidden;
  }
}

}  // namespace tobbel
