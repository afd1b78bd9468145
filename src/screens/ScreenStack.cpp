/*
 * Keeps an ordered list of handles to open screens and changes it through Open and Hide, which
 * Through runs at once or hands to the fade as its callback. The handles do not keep screens
 * alive, so readers skip entries that are Gone, and each change to the list also sweeps such
 * entries out. Finishing the running fade before a new switch keeps the list in the order the
 * switches were asked for.
 */
#include "screens/ScreenStack.h"

#include <algorithm>

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace tobbel {

// Tests the node's own active flag, so a screen under a hidden parent still counts as open.
bool ScreenStack::Gone(const Handle<Node>& screen) {
  const Node* node = screen.Get();
  return node == nullptr || node->IsDestroyPending() || !node->ActiveSelf();
}

template <class Switch>
void ScreenStack::Through(Node& screen, const Fade& fade, Switch step) {
  fade_.Finish();
  Node* layer = screen.Parent();
  if (fade.seconds <= 0.0F || layer == nullptr) {
    step(screen);
    return;
  }
  // Holds a handle, not the reference: a screen destroyed while the overlay darkens is skipped.
  fade_.Run(*layer, fade.seconds, fade.color, [step, target = Handle<Node>(&screen)] {
    if (Node* node = target.Get()) step(*node);
  });
}

void ScreenStack::Push(Node& screen, const Fade& fade) {
  Through(screen, fade, [this](Node& node) { Open(node); });
}

void ScreenStack::Pop(const Fade& fade) {
  // The top once a switch still fading in is done.
  fade_.Finish();
  if (Node* top = Top()) Close(*top, fade);
}

void ScreenStack::Close(Node& screen, const Fade& fade) {
  Through(screen, fade, [this](Node& node) { Hide(node); });
}

// The running fade is finished first, so that a pending switch of this screen cannot come after
// its removal.
void ScreenStack::Drop(Node& screen) {
  fade_.Finish();
  std::erase_if(open_, [&](const Handle<Node>& h) { return h.Address() == &screen || Gone(h); });
  if (Scene* scene = screen.GetScene()) scene->Destroy(&screen);
}

void ScreenStack::Open(Node& screen) {
  // Removing the old entry first makes a second push a move: A, B, C with A pushed again becomes
  // B, C, A. The sweep must come before the new entry, which counts as Gone until its node is
  // active.
  std::erase_if(open_, [&](const Handle<Node>& h) { return h.Address() == &screen || Gone(h); });
  // On the stack before it is shown: its OnEnable finds itself on top.
  open_.emplace_back(&screen);
  screen.SetActive(true);
}

// Off the list before it is deactivated, so code that runs on its disabling no longer finds it
// there.
void ScreenStack::Hide(Node& screen) {
  std::erase_if(open_, [&](const Handle<Node>& h) { return h.Address() == &screen || Gone(h); });
  screen.SetActive(false);
}

// Skips without removing: with A, B, C listed and C hidden by itself, the top is B and Depth gives
// 2.
Node* ScreenStack::Top() const {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if (!Gone(*it)) return it->Get();
  }
  return nullptr;
}

bool ScreenStack::IsOpen(const Node& screen) const {
  return std::any_of(open_.begin(), open_.end(),
                     [&](const Handle<Node>& h) { return h.Address() == &screen && !Gone(h); });
}

std::size_t ScreenStack::Depth() const {
  return static_cast<std::size_t>(
      std::count_if(open_.begin(), open_.end(), [](const Handle<Node>& h) { return !Gone(h); }));
}

}  // namespace tobbel
