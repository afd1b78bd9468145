/*
 * Turns level data into nodes under the given root in two independent passes. The background is a
 * template whose path is built from the theme and its table entry; the cells become views created
 * by name through the registry.
 */
#include "stage/StageBuilder.h"

#include <string>

#include "app/DataManager.h"
#include "app/NAME_CONFIG.h"
#include "app/ResourcesManager.h"
#include "app/THEME_PARAM_KEY.h"
#include "platform/device/Log.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "stage/ViewPlatform.h"
#include "stage/ViewRegistry.h"

namespace tobbel {
namespace {

constexpr const char* kSkyName = "sky";

}  // namespace

void StageBuilder::BuildBackground(const DataStage& stage, Node* root) {
  const auto background = DataManager::Instance().GetValue(NAME_CONFIG::THEME, stage.Theme,
                                                           THEME_PARAM_KEY::BACKGROUND);
  // A theme without a background entry is accepted silently; an entry whose template cannot be
  // made is logged below, and the level goes on without a background.
  if (!background) return;
  const std::string path = "Background/" + stage.Theme + "/" + std::string(*background);
  const auto tree = ResourcesManager::Instance().GetTemplate(path);
  Node* bg = tree != nullptr ? TemplateLoader::Shared().Instantiate(*tree, root) : nullptr;
  if (bg == nullptr) {
    Log::Error("stage: no background " + path);
    return;
  }
  bg->SetLocalPosition(Vector3::Zero());
  // The sky covers the level's height plus four rows.
  if (Node* sky = bg->FindInSubtree(kSkyName)) {
    // Only y is stretched: rows 2 units high and MaxLevel 10 give 2 * 14 / 10.8, about 2.59.
    sky->SetLocalScale(
        {1.0F, stage.Platform_H * static_cast<float>(stage.MaxLevel + 4) / kSkyHeight, 1.0F});
  }
}

ViewPlatformList StageBuilder::BuildCells(DataStage& stage, Node* root, Random& random) {
  // Sized like GridMap so that view i belongs to cell i; skipped cells must keep their null entry,
  // or later lookups by cell index would shift.
  ViewPlatformList platforms(stage.GridMap.size(), nullptr);
  for (std::size_t i = 0; i < stage.GridMap.size(); ++i) {
    auto& cell = stage.GridMap[i];
    if (!cell) continue;
    platforms[i] = ViewRegistry::Shared().Create(cell->SName, *cell, root, stage.Theme, random);
  }
  return platforms;
}

}  // namespace tobbel
