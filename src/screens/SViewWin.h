#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventSubscriptions.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"

namespace tobbel {

class AnimationPlayer;
class Node;
class SViewMapLevelPoint;
class SViewMapLevelStar;
struct EventData;

// The screen after a won level: the win banner, then the level map with the hero where the saved
// progress puts it. It lights the stars just earned one by one, lets the hero jump along them and
// on to the next level's point when the level's stars are complete, saves the progress, and then
// either hands over to the final screen (GAME_OVER_ALL) or waits for a jump to start the next
// play.
//
// Lifetime: a scene object living as long as the scene. Init registers the GAME_OVER_WIN listener
// for the screen's whole life; the ACTION_UP listener exists only from the end of the win routine
// until the screen is hidden. Map elements are children of mapCan, made on demand and kept hidden
// in the pools between showings.
class SViewWin : public Behaviour {
 public:
  // Map positions: the path swings this far either side and climbs by this factor per radian.
  static constexpr float kPathWidth = 220.0F;
  static constexpr float kPathRise = 0.3F;
  // The banner plays this long before the board shows.
  static constexpr double kBannerSeconds = 3.0;
  static constexpr double kStepSeconds = 0.8;   // one star lit, or the take-off of a jump
  static constexpr double kJumpSeconds = 0.83;  // a jump's flight (0.8) and a breath
  static constexpr float kFirstBloomSeconds = 0.5F;
  static constexpr double kBarShakeSeconds = 1.0;
  // Stars from this many on: the map starts at the hero's star once some are earned.
  static constexpr std::int32_t kSkipAboveStars = 9;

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
  std::vector<Handle<SViewMapLevelPoint>> listPoint;
  std::vector<Handle<SViewMapLevelStar>> listStar;
  std::vector<Handle<Node>> listGroup1;
  std::vector<Handle<Node>> listGroup2;
  std::deque<Handle<SViewMapLevelPoint>> poolPoint;
  std::deque<Handle<SViewMapLevelStar>> poolStar;
  std::deque<Handle<Node>> poolGroup1;
  std::deque<Handle<Node>> poolGroup2;

  // Settings: child paths "eff", "playerAni" (nodes with an AnimationPlayer), "mapCan",
  // "boardCan", "player", "playerBar"; template paths "pointPref", "starPref", "bgGroup1",
  // "bgGroup2"; the number "maxY". Whatever is missing is logged; the screen then does without.
  void Configure(const nlohmann::json& settings) override;
  void OnEnable() override;
  void OnDisable() override;

  // Hides the screen and the board and listens to GAME_OVER_WIN (once, however often called).
  void Init();

  void OnGameOverWin(const EventData& event);
  // The ACTION_UP listener: the first one of a showing starts the next play, later ones are
  // ignored until the screen has been hidden.
  void OnActionMove(const EventData& event);

  // Pool takers: the oldest hidden element, or a new one from its template under mapCan; shown
  // and appended to its in-use list. nullptr (logged) when the template cannot be made or lacks
  // its view.
  SViewMapLevelPoint* GetOnePoint();
  SViewMapLevelStar* GetOneStar();
  Node* GetOneBgGroup1();
  Node* GetOneBgGroup2();
  // Hides every element in use and hands it back to its pool.
  void ResetMapStar();

  // Where map index i lies on the path, local to mapCan and before the map's vertical offset.
  [[nodiscard]] static Vector3 GetOnePos(std::int32_t index);
  // 1 or -1: the hero and the stars face alternately right and left, four indexes at a time.
  [[nodiscard]] static float GetFacing(std::int32_t index);

  // Scenery at (0, y) for indexes divisible by 4: the second kind at multiples of 8.
  void BuildBgGroup(std::int32_t index, float y);
  // Lays out the map from the saved progress (before this win is applied).
  void BuildMapStar();

  Routine WaitForEffect();

 private:
  // The level's LEVEL row values this screen reads.
  struct LevelInfo {
    std::string name;
    std::int32_t starCount = 0;
    std::int32_t starPoint = 0;
    std::string nextLevel = "0";
  };
  [[nodiscard]] static LevelInfo ReadLevel(std::string_view level);

  Routine StartNextPlay();
  // Sets the facing of the hero's animation parent for a map index.
  void FaceHero(std::int32_t index) const;
  void FlyBloom(Vector3 target, float seconds) const;
  void MoveHero(Vector3 target) const;
  void ListenToJump(bool listen);

  // One pool taker for the views (components on their template's root) and the scenery groups
  // (the root node itself).
  template <class View>
  View* TakeView(std::deque<Handle<View>>& pool, std::vector<Handle<View>>& inUse,
                 const std::string& prefab, const char* what);

  EventSubscriptions events_;
  bool jumpTaken_ = false;
};

}  // namespace tobbel
