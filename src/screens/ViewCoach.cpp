/*
 * Passes the state of play to the shared Coach and mirrors the coach's current line in a bubble.
 * Events start and end the coaching, while Update feeds the coach, places the bubble and then
 * compares line serials to see whether the text must change. The bubble's own height is read once
 * in Start, and PlaceBubble works from that value each frame, so its shifts do not add up.
 */
#include "screens/ViewCoach.h"

#include <algorithm>

#include "app/ENUM_EVENT.h"
#include "app/Listener.h"
#include "app/ScreenSettings.h"
#include "app/Singletons.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "screens/UIManager.h"
#include "screens/ViewTipsBottom.h"
#include "stage/Coach.h"
#include "stage/StageManager.h"

namespace tobbel {

void ViewCoach::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "ViewCoach");
  bubble_ = s.Child<ViewTipsBottom>("bubble");
}

void ViewCoach::Start() {
  if (ViewTipsBottom* bubble = bubble_.Get()) {
    bubble->Init();
    // Must be read before PlaceBubble first moves the bar, or a shifted height would become the
    // resting one.
    if (const LayoutRect* bar = bubble->Bar()) bubbleY_ = bar->AnchoredPosition().y;
  }
  events_.Listen(ENUM_EVENT::GAME_START_GO, Listener::Of(this, &ViewCoach::OnPlayBegins));
  // A level ends won or lost, or gives way to another one (the chooser, starting over).
  for (const std::string_view end :
       {ENUM_EVENT::GAME_OVER_WIN, ENUM_EVENT::GAME_OVER_FAIL, ENUM_EVENT::VIEW_INFO_SHOW})
    events_.Listen(end, Listener::Of(this, &ViewCoach::OnPlayEnds));
}

void ViewCoach::OnPlayBegins(const EventData& /*event*/) {
  // Without a stage manager there is no level to name, and the coach is not begun.
  if (const StageManager* stage = Singletons::Find<StageManager>())
    Coach::Instance().Begin(stage->Level(), services_.app);
}

void ViewCoach::OnPlayEnds(const EventData& /*event*/) {
  Coach::Instance().End();
}

void ViewCoach::Update() {
  Coach& coach = Coach::Instance();
  if (const StageManager* stage = Singletons::Find<StageManager>()) {
    // Ticked before Showing is read below, so a line that this tick brings up is shown in the same
    // frame. It also runs when there is no bubble.
    coach.Tick({.row = stage->Row(),
                .side = stage->Side(),
                .canMove = stage->CanMove() && !stage->GameOver()});
  }
  ViewTipsBottom* bubble = bubble_.Get();
  if (bubble == nullptr) return;
  // Done even when the line is unchanged, since the bottom tip line can come and go under a bubble
  // already showing.
  PlaceBubble();
  const CoachLine* line = coach.Showing();
  const std::uint32_t serial = line != nullptr ? line->serial : 0;
  // Compares serials, not texts, so the same words under a new serial are shown again. Serial 0
  // stands for no line, so a real line needs another number.
  if (serial == shown_) return;
  shown_ = serial;
  if (line != nullptr) {
    bubble->ShowTips(line->text);
  } else {
    bubble->HideTips("");
  }
}

// Uses bubble_ unchecked: the caller must have made sure that it is there.
void ViewCoach::PlaceBubble() {
  LayoutRect* bar = bubble_->Bar();
  if (bar == nullptr) return;
  // Kept once found, which spares the search by name in later frames; until then it is tried again
  // each time.
  if (!tips_) {
    if (UIManager* screens = UIManager::Find()) tips_ = screens->TipsBottom();
  }
  float y = bubbleY_;
  const ViewTipsBottom* tips = tips_.Get();
  const LayoutRect* tipBar = tips != nullptr ? tips->Bar() : nullptr;
  // A tip line hidden through a parent does not count, and the bubble goes back to its own height.
  if (tipBar != nullptr && tips->GetNode().ActiveInHierarchy()) {
    // Both bars stand on the bottom edge of the whole screen: the tip's top, then the gap, then
    // the bubble's bottom.
    const float tipTop =
        tipBar->AnchoredPosition().y + ((1.0F - tipBar->Pivot().y) * tipBar->Size().y);
    // With the tip at y 10, pivot 0 and height 40, its top is 50. A bubble of height 60 and pivot
    // 0.5 then needs 50 + 16 + 30 = 96; a resting height of 120 would win over that.
    y = std::max(y, tipTop + kAboveTips + (bar->Pivot().y * bar->Size().y));
  }
  LayoutRect::Vec2 at = bar->AnchoredPosition();
  if (at.y != y) {
    at.y = y;
    bar->SetAnchoredPosition(at);
  }
}

}  // namespace tobbel
