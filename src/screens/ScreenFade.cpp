/*
 * Drives a timed cover over a layer by two chained tweens, one raising the overlay's opacity and
 * one lowering it, with the caller's switch run between them. Run stores the overlay, the colour
 * and the switch in members; the tween steps reach them through SetAlpha, and the ends through
 * AtDark and Clear. The tweens are tagged with this object, which is how Finish can kill them
 * midway.
 */
#include "screens/ScreenFade.h"

#include <utility>

#include "platform/frame/Engine.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerTarget.h"
#include "platform/scene/Scene.h"

namespace tobbel {

// A switch still waiting is not run here; it goes with the member that holds it.
ScreenFade::~ScreenFade() {
  Clear();
}

void ScreenFade::Run(Node& layer, float seconds, Image::Color color, std::function<void()> atDark) {
  Finish();
  Engine* engine = Engine::CurrentOrNull();
  // The callback is called straight from the argument here and never stored, so no overlay or
  // tween is made for it.
  if (seconds <= 0.0F || engine == nullptr) {
    if (atDark) atDark();
    return;
  }
  Node* overlay = layer.CreateChild(kOverlayName);
  auto* rect = overlay->AddComponent<LayoutRect>();
  rect->SetAnchorMin({0.0F, 0.0F});
  rect->SetAnchorMax({1.0F, 1.0F});
  overlay->AddComponent<PointerTarget>();
  auto* image = overlay->AddComponent<Image>();
  image->SetSprite(kSprite);
  overlay_ = overlay;
  color_ = color;
  atDark_ = std::move(atDark);
  // Needs overlay_ and color_ set just above. Without it the image would keep its initial colour
  // until the first tween step.
  SetAlpha(0.0F);
  // Each half gets the same time: 0.6 seconds give 0.3 to darken and 0.3 to clear.
  const float half = seconds / 2.0F;
  engine->Tweens()
      .Value(
          0.0F, 1.0F, half, [this](float share) { SetAlpha(share); }, this)
      .SetEase(Ease::Linear)
      .OnComplete([this, half, mine = Handle<Node>(overlay)] {
        AtDark();
        // The switch may have begun a fade of its own, which then has the overlay.
        if (!(overlay_ == mine)) return;
        Engine* now = Engine::CurrentOrNull();
        // The switch may have taken the layer, and the overlay with it, leaving nothing to clear
        // over time.
        if (now == nullptr || !mine.IsAlive()) {
          Clear();
          return;
        }
        now->Tweens()
            .Value(
                1.0F, 0.0F, half, [this](float share) { SetAlpha(share); }, this)
            .SetEase(Ease::Linear)
            .OnComplete([this] { Clear(); });
      });
}

// The tweens are killed before the switch runs, so their steps do not go on against an overlay
// that is going. In the second half atDark_ is already empty, so the switch is not done twice.
void ScreenFade::Finish() {
  if (Engine* engine = Engine::CurrentOrNull()) engine->Tweens().Kill(this);
  AtDark();
  Clear();
}

void ScreenFade::SetAlpha(float share) const {
  Node* overlay = overlay_.Get();
  auto* image = overlay != nullptr ? overlay->GetComponent<Image>() : nullptr;
  if (image == nullptr) return;
  Image::Color c = color_;
  // The share scales the colour's own alpha: 0.8 at a share of 0.5 gives 0.4, and the darkest
  // point is 0.8, not 1.
  c[3] = color_[3] * share;
  image->SetColor(c);
}

void ScreenFade::AtDark() {
  // Taken off first: the switch may start another fade.
  std::function<void()> atDark = std::move(atDark_);
  atDark_ = nullptr;
  if (atDark) atDark();
}

void ScreenFade::Clear() {
  Node* overlay = overlay_.Get();
  // Emptied before the node is destroyed, so the fade no longer counts the overlay as its own from
  // here on.
  overlay_ = {};
  if (overlay == nullptr) return;
  if (Scene* scene = overlay->GetScene()) scene->Destroy(overlay);
}

}  // namespace tobbel
