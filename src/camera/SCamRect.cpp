/*
 * Reads four picture paths and an image handle from the settings, then swaps the image's sprite by
 * size and colour.
 */
#include "camera/SCamRect.h"

#include "platform/device/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

namespace tobbel {

void SCamRect::Configure(const nlohmann::json& settings) {
  if (const auto it = settings.find("rects"); it != settings.end()) {
    // A list of the wrong length leaves rects unchanged; in a right one, an entry that is no
    // string becomes empty.
    if (!it->is_array() || it->size() != rects.size()) {
      Log::Error("SCamRect: \"rects\" must list four pictures");
    } else {
      for (std::size_t i = 0; i < rects.size(); ++i)
        rects[i] = (*it)[i].is_string() ? (*it)[i].get<std::string>() : std::string();
    }
  }
  const std::string path = settings.value("img", std::string());
  Node* node = path.empty() ? &GetNode() : GetNode().Find(path);
  img = node != nullptr ? node->GetComponent<Image>() : nullptr;
  if (!img) Log::Error("SCamRect: no Image at \"" + path + "\"");
}

void SCamRect::SetRect(bool isBig, std::string_view color) {
  const bool green = color == "green";
  // Green adds 2 and large adds 1, so large green is 3 and small orange 0.
  const std::size_t index = (green ? 2U : 0U) + (isBig ? 1U : 0U);
  if (Image* image = img.Get()) image->SetSprite(rects[index]);
}

}  // namespace tobbel
