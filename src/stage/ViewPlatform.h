#pragma once

#include <string>

#include "level/DataGrid.h"
// The parts are public handles; their classes come along so that callers can use them.
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/RoleAnimator.h"
#include "stage/SBoss.h"
#include "stage/SNumbers.h"

namespace tobbel {

class Random;

// The scene view of one non-empty grid cell: a platform, either half of a combined pair, a
// monster or the boss. It builds the cell's node from the template the level's theme names for
// the cell's kind, places it on the grid under the level's root, and plays the cell's visible
// reactions: the number's reveal, its bloom or its vanishing, and a creature's walk-up, attack,
// damage and leaving.
//
// Lifetime: the stage controller owns the view for the length of a level; the nodes belong to
// the level's root and may go first (a new level start destroys the root before the views are
// replaced). Every node and component is held by handle, so each call on a view whose nodes are
// gone does nothing. Nothing the view hands out outlives it: its destructor takes back the facing
// callback it gave the creature's SBoss, and the reveal timer dies with the view.
//
// Views are made by the name in the cell's SName through ViewRegistry; a further cell kind is a
// subclass that replaces BuildObj and builds through the protected constructor (a base
// constructor cannot reach the subclass's BuildObj).
class ViewPlatform : public Object {
 public:
  // Seconds of a creature's walk-up for a fight, and of walking off after winning one.
  static constexpr float kMoveXSeconds = 0.5F;
  static constexpr float kGoAwaySeconds = 1.6F;
  static constexpr float kGoAwayDistance = 1.0F;

  // Keeps vo by reference (the level record holds it for as long as the view lives) and builds;
  // the creature's look and facing are drawn from `random`, which outlives the view.
  ViewPlatform(DataGrid& vo, Node* parents, std::string theme, Random& random);
  ~ViewPlatform() override;
  ViewPlatform(const ViewPlatform&) = delete;
  ViewPlatform& operator=(const ViewPlatform&) = delete;

  // Instantiates the cell's template under Parents, names and places it and takes its parts.
  // A theme row or template that cannot be had is logged and leaves the view without nodes.
  virtual void BuildObj();
  // Ground under the two other columns of a creature's row.
  static void AddSideGround(Node& can, float gap);

  // Creature: attack twice, then stand.
  void DoAttack();
  // Creature: hit twice, then stand.
  void DoDamage();
  // The hero took this platform's value: a bloom where the number was, and the number goes.
  void DoInterAction();
  // The hero took another cell of this row: the number goes.
  void DoMiss();
  // Shows the cell's value at once (the boss, once its strength is known).
  void DoBossHp();
  void HideHp();
  // Shows the cell's value after delay seconds (at the next tween step for 0).
  void ShowHp(float delay);
  // Creature: walks to world x tarX for a fight, facing left when isleft.
  void MoveX(float tarX, bool isleft);
  // Creature, at a fight's end: isWin (the creature won) turns it round to walk off and vanish;
  // otherwise it vanishes at once. The platform under it stays.
  void GoAway(bool isWin);

  DataGrid& Vo;
  Handle<Node> Can;              // root of the instantiated template
  const Handle<Node> Parents;    // the level's root
  const std::string Theme;       // THEME row key
  Handle<tobbel::Text> Text;     // "room_text/text", emptied when built
  Handle<AnimationPlayer> Role;  // on "role"; none for platforms
  Handle<SNumbers> snumbers;
  Handle<SBoss> sboss;

 protected:
  struct DeferBuild {};
  // Stores the values without building: for subclasses, which call their own BuildObj.
  ViewPlatform(DataGrid& vo, Node* parents, std::string theme, Random& random, DeferBuild);

  // Not for other code; open to subclasses that build creatures of their own.
  // Faces the creature: scale x 1 (left) when isleft, else -1; then OnMoveChange.
  void SetScale(bool isleft);
  // Mirrors the number back under a mirrored creature so its digits read correctly.
  void OnMoveChange();
  [[nodiscard]] Node* RoleNode() const;
  [[nodiscard]] Node* NumberNode() const;

  Handle<Node> role_;  // the "role" node, also when its player is missing
  RoleAnimator animation_;
  Random* random_;

 private:
  void ShowValue();
};

}  // namespace tobbel
