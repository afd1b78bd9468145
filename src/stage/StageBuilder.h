#pragma once

#include "level/DataStage.h"
#include "stage/InterAction.h"

namespace tobbel {

class Node;
class Random;

// Makes a level's scene under its root "Stage": the theme's background, with its sky stretched
// over the level's height, and one view per cell.
class StageBuilder {
 public:
  // The sky picture is this high at scale 1.
  static constexpr float kSkyHeight = 10.8F;

  static void BuildBackground(const DataStage& stage, Node* root);
  // One view per GridMap entry, null where the grid is empty; the views draw from `random`.
  [[nodiscard]] static ViewPlatformList BuildCells(DataStage& stage, Node* root, Random& random);
};

}  // namespace tobbel
