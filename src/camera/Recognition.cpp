/*
 * Draws the body's marks as box markers over the camera preview. Start registers one watch on the
 * body, and each set of marks it reports goes through Show, which picks colour and size, to
 * ShowRect, which places a marker per box and then hides left-over ones. Markers are made from the
 * template on demand and kept in a list, so a later call reuses them by index.
 */
#include "camera/Recognition.h"

#include <memory>
#include <string>

#include "body/PlayerBody.h"
#include "camera/SCamRect.h"
#include "platform/device/Log.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"

namespace tobbel {
namespace {

constexpr const char* kGreen = "green";
constexpr const char* kOrange = "orange";

Node* PathOrSelf(Node& self, const nlohmann::json& settings, const char* key) {
  const std::string path = settings.value(key, std::string());
  if (path.empty()) return &self;
  Node* node = self.Find(path);
  if (node == nullptr) Log::Error(std::string("Recognition: no ") + key + " at " + path);
  return node;
}

}  // namespace

void Recognition::Configure(const nlohmann::json& settings) {
  rectTemplate_ = settings.value("RectTemplate", rectTemplate_);
  Node* can = PathOrSelf(GetNode(), settings, "RawTransCan");
  rawTransCan_ = can != nullptr ? can->GetComponent<LayoutRect>() : nullptr;
  if (can != nullptr && !rawTransCan_) Log::Error("Recognition: RawTransCan has no rect");
  rawTrans_ = PathOrSelf(GetNode(), settings, "RawTrans");
}

void Recognition::Start() {
  // A repeated Start adds no second watch, which would draw the same marks twice.
  if (watching_ || body_ == nullptr) return;
  watching_ = true;
  body_->Watch({LifeToken(), [this](const BodyMarks& marks) { Show(marks); }, {}});
}

void Recognition::Show(const BodyMarks& marks) {
  switch (marks.style) {
    case BodyMarkStyle::Searching:
      ShowRect(marks.boxes, kOrange, true);
      break;
    case BodyMarkStyle::Locked:
      ShowRect(marks.boxes, kGreen, true);
      break;
    case BodyMarkStyle::Following:
      ShowRect(marks.boxes, kGreen, false);
      break;
  }
}

Node* Recognition::Marker(std::size_t index) {
  // Fills the list up to index. A failed instantiation adds no entry, so the next call for this
  // index tries again.
  while (rectList_.size() <= index) {
    Node* made =
        rawTrans_ ? TemplateLoader::Shared().Instantiate(rectTemplate_, rawTrans_.Get()) : nullptr;
    if (made == nullptr) return nullptr;
    rectList_.emplace_back(made);
  }
  return rectList_[index].Get();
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
    // Box edges are fractions of the container: in one 400 high, y 0 to 0.5 gives a height of 200
    // and a centre at (0 + 0.5 - 1) * 400 * -0.5 = 100.
    layout->SetSize({(x2 - x1) * w, (y2 - y1) * h});
    // From the container's centre, y up; the box's y grows down from the top of the frame.
    layout->SetAnchoredPosition({(x1 + x2 - 1.0F) * w * 0.5F, (y1 + y2 - 1.0F) * h * -0.5F});
  }
}

void Recognition::ShowRect(const BodyBoxes& boxes, std::string_view color, bool isBig) {
  std::size_t drawn = 0;
  if (boxes.size() > kQuietBoxes) {
    Log::Error("rect error length: " + std::to_string(boxes.size()));
  }
  const LayoutRect* can = rawTransCan_.Get();
  const LayoutRect::Vec2 container = can != nullptr ? can->Size() : LayoutRect::Vec2{};
  for (const BodyBox& box : boxes) {
    if (drawn == kMaxMarkers) break;
    ShowOne(drawn++, box, color, isBig, container);
  }
  std::size_t hidden = 0;
  for (std::size_t i = drawn; i < rectList_.size(); ++i) {
    // With 12 markers and 2 boxes, indices 2 to 6 are switched off, then the loop stops at 7 with
    // an error line.
    if (hidden == kQuietBoxes) {
      Log::Error("rect error: " + std::to_string(rectList_.size()));
      break;
    }
    if (Node* marker = rectList_[i].Get()) marker->SetActive(false);
    ++hidden;
  }
}

}  // namespace tobbel
