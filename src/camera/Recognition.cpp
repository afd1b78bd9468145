#include "camera/Recognition.h"

#include <memory>
#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/GamePause.h"
#include "app/LogUtils.h"
#include "app/MusicManager.h"
#include "camera/CameraControl.h"
#include "camera/SCamRect.h"
#include "flow/GameManager.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "recognition/ProtocolEnum.h"
#include "recognition/SocketManager.h"
#include "usagelog/DataLogManagerForCore.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

constexpr const char* kGreen = "green";
constexpr const char* kOrange = "orange";

float FloatAt(const SocketValueList& values, std::size_t i) {
  const float* f = i < values.size() ? values[i].Float() : nullptr;
  return f != nullptr ? *f : 0.0F;
}

std::int32_t IntAt(const SocketValueList& values, std::size_t i, std::int32_t fallback) {
  const std::int32_t* v = i < values.size() ? values[i].Int() : nullptr;
  return v != nullptr ? *v : fallback;
}

const SocketValue::Records* ListAt(const SocketValueList& values, std::size_t i) {
  return i < values.size() ? values[i].List() : nullptr;
}

void Post(std::string_view name, std::int32_t value) {
  EventData event(name);
  event.Data = value;
  EventRegister::Dispatch(event);
}

void LogEvent(std::string_view id, std::string module = {}, std::string info = {}) {
  DataLogManagerForCore::Ins().SendMsm(DATALOG_MSM_FOR_CORE::EVENT,
                                       {std::string(id), std::move(module), std::move(info)});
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
}

void Recognition::OnFindPlayer(const SocketValueList& values) {
  const SocketValue::Records* boxes = ListAt(values, 0);
  ShowRect(boxes, kOrange, true);
  if (boxes != nullptr && !boxes->empty()) Post(ENUM_EVENT::RECOGNITION_RESULT, 1);
  EventRegister::Dispatch(ENUM_EVENT::ASK_NEW_IMG);
}

void Recognition::OnLockPlayer(const SocketValueList& values) {
  const SocketValue::Records* boxes = ListAt(values, 1);
  const bool any = boxes != nullptr && !boxes->empty();
  if (IntAt(values, 0, 0) != kLocked) {
    if (isException && isExceptionTips && any) {
      isExceptionTips = false;
      MusicManager::Ins().PlayDialog(kTipSeenAgain);
    }
    ShowRect(boxes, kOrange, true);
    EventRegister::Dispatch(ENUM_EVENT::ASK_NEW_IMG);
    return;
  }
  if (isException) {
    // Found again after a loss: the running level goes on.
    isException = false;
    isExceptionTips = false;
    LogEvent(LOG_EVENT_ID_FOR_CORE::LOGE_EXCEPTION, "", "close");
  } else {
    GameManager::Instance().Start();
  }
  LogEvent(LOG_EVENT_ID_FOR_CORE::LOGE_LOGIN);
  LogUtils::Log("绑定成功");
  MusicManager::Ins().PlayEffect(kConfirm);
  Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
  if (any) {
    const SocketValueList& first = boxes->front();
    const float c = (FloatAt(first, 0) + FloatAt(first, 2)) * 0.5F;
    Post(ENUM_EVENT::PLAYER_BIND_POS, SideOf(c));
    ShowRect(boxes, kGreen, true);
  }
  // No ASK_NEW_IMG: the camera's lock effect lets the next frame go.
}

void Recognition::OnActionPlayer(const SocketValueList& values) {
  const bool lost = FloatAt(values, 0) == -1.0F && FloatAt(values, 1) == -1.0F &&
                    FloatAt(values, 2) == -1.0F && FloatAt(values, 3) == -1.0F;
  if (lost) {
    LogEvent(LOG_EVENT_ID_FOR_CORE::LOGE_EXCEPTION, "", "open");
    MusicManager::Ins().PlayEffect(kMiss);
    MusicManager::Ins().PlayDialog(kTipLost);
    isException = true;
    isExceptionTips = true;
    Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, CameraControl::kLock);
    ShowRect(nullptr, kGreen, false);
  } else {
    const SocketValue::Records one{SocketValueList(values.begin(), values.begin() + 4)};
    ShowRect(&one, kGreen, false);
  }
  const std::int32_t code = IntAt(values, 4, kNoAction);
  if (code != kNoAction) {
    LogEvent(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION, std::to_string(code));
    LogUtils::Log("触发动作：" + std::to_string(code));
  }
  // Also when the player is lost: the service's last word on the move still counts.
  if (const std::optional<std::string_view> move = ActionEvent(code, CameraControl::IsFontface)) {
    // A parent's screen holds play: the child's moves wait for it to close.
    if (!GamePause::On()) EventRegister::Dispatch(*move);
  }
  EventRegister::Dispatch(ENUM_EVENT::ASK_NEW_IMG);
}

std::int32_t Recognition::SideOf(float c) {
  // Compared in single precision, as c is made, so a box centred on an edge stays in the middle.
  if (c < 1.0F / 3.0F) return 1;
  if (c > 2.0F / 3.0F) return -1;
  return 0;
}

std::optional<std::string_view> Recognition::ActionEvent(std::int32_t code, bool frontFacing) {
  switch (code) {
    case 20001:
      return frontFacing ? ENUM_EVENT::ACTION_RIGHT : ENUM_EVENT::ACTION_LEFT;
    case 20002:
      return frontFacing ? ENUM_EVENT::ACTION_LEFT : ENUM_EVENT::ACTION_RIGHT;
    case 20003:
      return ENUM_EVENT::ACTION_UP;
    case 20004:
      return ENUM_EVENT::ACTION_DOWN;
    default:
      return std::nullopt;
  }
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

void Recognition::ShowOne(std::size_t index, const SocketValueList& box, std::string_view color,
                          bool isBig, LayoutRect::Vec2 container) {
  Node* marker = Marker(index);
  if (marker == nullptr) return;
  if (!marker->ActiveSelf()) marker->SetActive(true);
  if (auto* rect = marker->GetComponent<SCamRect>()) rect->SetRect(isBig, color);
  const float x1 = FloatAt(box, 0);
  const float y1 = FloatAt(box, 1);
  const float x2 = FloatAt(box, 2);
  const float y2 = FloatAt(box, 3);
  if (auto* layout = marker->GetComponent<LayoutRect>()) {
    const float w = container.x;
    const float h = container.y;
    layout->SetSize({(x2 - x1) * w, (y2 - y1) * h});
    // From the container's centre, y up; the box's y grows down from the top of the frame.
    layout->SetAnchoredPosition({(x1 + x2 - 1.0F) * w * 0.5F, (y1 + y2 - 1.0F) * h * -0.5F});
  }
}

void Recognition::ShowRect(const SocketValue::Records* boxes, std::string_view color, bool isBig) {
  std::size_t drawn = 0;
  if (boxes != nullptr) {
    if (boxes->size() > kQuietBoxes) {
      LogUtils::LogError("rect error length: " + std::to_string(boxes->size()));
    }
    const LayoutRect* can = RawTransCan.Get();
    const LayoutRect::Vec2 container = can != nullptr ? can->Size() : LayoutRect::Vec2{};
    for (const SocketValueList& box : *boxes) {
      if (drawn == kMaxMarkers) break;
      ShowOne(drawn++, box, color, isBig, container);
    }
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
