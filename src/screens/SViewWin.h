#pragma once

#include <optional>

#include <cstdint>
#include <string>

#include "app/DataPlayer.h"
#include "app/EventSubscriptions.h"
#include "app/MoveHub.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"
#include "screens/MapLayout.h"
#include "screens/MapPools.h"
#include "screens/ScreenServices.h"

namespace tobbel {

class AnimationPlayer;
class Node;
class SViewMapLevelPoint;
class SViewMapLevelStar;
struct EventData;

// The screen after a won level: the win banner, then the level map with the hero where the saved
// progress put it before this win. The progress with the win is saved at once, when the win is
// decided, so closing the game during the banner loses nothing; the screen then lights the stars
// just earned one by one, lets the hero jump along them and on to the next level's point when the
// level's stars are complete, and then either hands over to the final screen (GAME_OVER_ALL) or
// waits for a jump to start the next play.
//
// Lifetime: a scene object living as long as the scene. Init registers the GAME_OVER_WIN listener
// for the screen's whole life; a jump is read only from the end of the win routine until the
// screen is hidden. Map elements are children of mapCan, made on demand and kept hidden
// in the pools between showings. Where they go is MapLayout's; what the win does to the saved
// progress is DataPlayer's.
class SViewWin : public Behaviour {
 public:
  // The banner plays this long before the board shows.
  static constexpr double kBannerSeconds = 3.0;
  static constexpr double kStepSeconds = 0.8;   // one star lit, or the take-off of a jump
  static constexpr double kJumpSeconds = 0.83;  // a jump's flight (0.8) and a breath
  static constexpr float kFirstBloomSeconds = 0.5F;
  static constexpr double kBarShakeSeconds = 1.0;

  // ---- scene
  Handle<AnimationPlayer> eff;
  Handle<Node> mapCan;
  Handle<Node> boardCan;
  std::string pointPref;
  std::string starPref;
  std::string bgGroup1;
  std::string bgGroup2;
  Handle<Node> player;
  Handle<Node> playerBar;
  Handle<AnimationPlayer> playerAni;
  float maxY = 0.0F;

  // ---- run time
  std::int32_t AddStarCount = 0;
  MapPools pools;  // listPoint, listStar, listGroup1, listGroup2 and their pools

  // Settings: child paths "eff", "playerAni" (nodes with an AnimationPlayer), "mapCan",
  // "boardCan", "player", "playerBar"; template paths "pointPref", "starPref", "bgGroup1",
  // "bgGroup2"; the number "maxY". Whatever is missing is logged; the screen then does without.
  void Configure(const nlohmann::json& settings) override;
  // Where the jumps come from; a screen made without it waits for none.
  void Use(const ScreenServices& services);
  void OnEnable() override;
  void OnDisable() override;
  // Reads the frame's jumps while one would start the next play.
  void LateUpdate() override;

  // Hides the screen and the board and listens to GAME_OVER_WIN (once, however often called).
  void Init();

  void OnGameOverWin(const EventData& event);
  // A jump: the first one of a showing starts the next play, later ones are ignored until the
  // screen has been hidden.
  void OnActionMove();
  // The win routine has ended and a jump would start the next play.
  [[nodiscard]] bool WaitsForJump() const;

  // Pool takers under mapCan from this screen's templates (see MapPools).
  SViewMapLevelPoint* GetOnePoint() { return pools.GetOnePoint(mapCan.Get(), pointPref); }
  SViewMapLevelStar* GetOneStar() { return pools.GetOneStar(mapCan.Get(), starPref); }
  Node* GetOneBgGroup1() { return pools.GetOneBgGroup1(mapCan.Get(), bgGroup1); }
  Node* GetOneBgGroup2() { return pools.GetOneBgGroup2(mapCan.Get(), bgGroup2); }
  void ResetMapStar() { pools.ResetMapStar(); }

  [[nodiscard]] static Vector3 GetOnePos(std::int32_t index) { return MapLayout::GetOnePos(index); }
  [[nodiscard]] static float GetFacing(std::int32_t index) { return MapLayout::GetFacing(index); }

  // Scenery at (0, y): the second kind where the layout says so.
  void BuildBgGroup(MapLayout::Kind kind, float y);
  // Lays out the map from the progress as it was before this win.
  void BuildMapStar();

  Routine WaitForEffect();

 private:
  Routine StartNextPlay();
  // Sets the facing of the hero's animation parent for a map index.
  void FaceHero(std::int32_t index) const;
  void FlyBloom(Vector3 target, float seconds) const;
  void MoveHero(Vector3 target) const;
  void ListenToJump(bool listen);

  // What the map shows: the progress before the win being shown, else the saved one.
  [[nodiscard]] DataPlayer ShownProgress() const;

  EventSubscriptions events_;
  ScreenServices services_;
  std::optional<MoveReader> moves_;
  bool jumpTaken_ = false;
  bool listensToJump_ = false;
  std::optional<DataPlayer> beforeWin_;
};

}  // namespace tobbel
