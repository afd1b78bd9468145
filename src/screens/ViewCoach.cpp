#include "screens/ViewCoach.h"

#include "app/ENUM_EVENT.h"
#include "app/Listener.h"
#include "app/ScreenSettings.h"
#include "app/Singletons.h"
#include "platform/scene/Node.h"
#include "screens/ViewTipsBottom.h"
#include "stage/Coach.h"
#include "stage/StageManager.h"

namespace tobbel {

void ViewCoach::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "ViewCoach");
  bubble_ = s.Child<ViewTipsBottom>("bubble");
}

void ViewCoach::Start() {
  if (ViewTipsBottom* bubble = bubble_.Get()) bubble->Init();
  events_.Listen(ENUM_EVENT::GAME_START_GO, Listener::Of(this, &ViewCoach::OnPlayBegins));
  // A level ends won or lost, or gives way to another one (the chooser, starting over).
  for (const std::string_view end :
       {ENUM_EVENT::GAME_OVER_WIN, ENUM_EVENT::GAME_OVER_FAIL, ENUM_EVENT::VIEW_INFO_SHOW})
    events_.Listen(end, Listener::Of(this, &ViewCoach::OnPlayEnds));
}

void ViewCoach::OnPlayBegins(const EventData& /*event*/) {
  if (const StageManager* stage = Singletons::Find<StageManager>())
    Coach::Instance().Begin(stage->Level(), services_.app);
}

void ViewCoach::OnPlayEnds(const EventData& /*event*/) {
  Coach::Instance().End();
}

void ViewCoach::Update() {
  Coach& coach = Coach::Instance();
  if (const StageManager* stage = Singletons::Find<StageManager>()) {
    coach.Tick({.row = stage->Row(),
                .side = stage->Side(),
                .canMove = stage->CanMove() && !stage->GameOver()});
  }
  ViewTipsBottom* bubble = bubble_.Get();
  if (bubble == nullptr) return;
  const CoachLine* line = coach.Showing();
  const std::uint32_t serial = line != nullptr ? line->serial : 0;
  if (serial == shown_) return;
  shown_ = serial;
  if (line != nullptr) {
    bubble->ShowTips(line->text);
  } else {
    bubble->HideTips("");
  }
}

}  // namespace tobbel
