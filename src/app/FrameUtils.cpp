/*
 * Counts frames and unscaled time until more than one second has passed, then turns them into a
 * rate, resets both and writes the text found by path.
 */
#include "app/FrameUtils.h"

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"

namespace tobbel {

void FrameUtils::Configure(const nlohmann::json& settings) {
  // A missing key keeps the path already set.
  txtPath_ = settings.value("Txt", txtPath_);
  ResolveTxt();
}

void FrameUtils::Start() {
  // Configure may have run before the text's node was added (trees built in code): try again.
  if (!Txt && !txtPath_.empty()) {
    ResolveTxt();
    if (!Txt) Log::Error("FrameUtils: no text at " + GetNode().Path() + "/" + txtPath_);
  }
}

void FrameUtils::ResolveTxt() {
  if (txtPath_.empty()) return;
  Node* holder = GetNode().Find(txtPath_);
  Txt = holder != nullptr ? holder->GetComponent<Text>() : nullptr;
}

void FrameUtils::Update() {
  FrameCount += 1;
  DeltaTime += Engine::Current().Time().UnscaledDeltaTime();
  // Exactly 1.0 still waits; 61 frames over 1.02 seconds give 59.8, cut to 59.
  if (DeltaTime <= 1.0F) return;
  FrameRate = static_cast<int>(static_cast<float>(FrameCount) / DeltaTime);
  FrameCount = 0;
  DeltaTime = 0.0F;
  if (Text* text = Txt.Get()) text->SetValue("FPS: " + std::to_string(FrameRate));
}

}  // namespace tobbel
