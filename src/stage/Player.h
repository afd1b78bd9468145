#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/AppServices.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"
#include "stage/RoleAnimator.h"

namespace tobbel {

class AnimationPlayer;
class Node;
class SNumbers;
class Text;

// The hero as the child sees it in a level: owns nothing of the game's state, only performs the
// visible reactions (moves, animations, facing, the value badge, the fight comparison and the
// two refused-move routines, which end by posting DOEFFECT_OVER).
//
// Lifetime: the hero's node tree belongs to the scene under the parent given to the
// constructor and is destroyed with it; a Player never destroys it. Tweens started here run on
// that tree and die with it. A Player dropped while its tweens still run is safe: their
// completions see it gone and do nothing.
class Player : public Object {
 public:
  static constexpr const char* kTemplate = "Role/Player/Player";

  // Instantiates the hero template under parent, finds its parts and faces the hero right.
  // Its sounds play on the services' music.
  Player(Node* parent, const AppServices& services);

  // Local x of the hero at once, keeping y and z.
  void SetTo(float x);
  // How MoveTo goes; the defaults are a tweened move that turns and animates the hero.
  struct MoveOptions {
    bool isTween = true;      // false: at once, no animation change and no callback
    bool isScale = true;      // turn the hero on a sideways walk
    bool isChangeAni = true;  // jump, fall or walk on the way, stand idle on arrival
    float usetime = 0.0F;     // seconds of the tween (the tween system's default ease)
    std::function<void()> callback = nullptr;  // when it arrives
  };
  // Moves the hero to the local position tarPos.
  void MoveTo(Vector3 tarPos, MoveOptions options);

  void DoJump();
  void SetIdle();
  void DoDamageOne();
  void DoAttack();      // won fight
  void DoAttackFail();  // drawn fight
  void DoDamage();      // lost fight
  // Faces left or right; the value badge moves behind the hero's back.
  void SetScale(bool isleft);
  // The comparison text at the world position pos; the badge shows exactly when it does not.
  void ShowHideAttackNum(bool isShow, std::string_view str, Vector3 pos);
  // addHp is the new value, not a difference. With isroll, DOEFFECT_OVER goes out at once,
  // while the badge is still rolling.
  void DoHp(int addHp, bool isroll);
  // Walks half a platform into the wall at the edge and back: 0.6 s, then DOEFFECT_OVER.
  void Zhuangqiang(bool isleft, float gap);
  // Steps half a platform over the edge, trembles, steps back: 1.9 s, then DOEFFECT_OVER.
  void DiaoXiaQuLa(bool isleft, float gap);

  [[nodiscard]] Node* GetTrans() const { return Trans; }
  [[nodiscard]] tobbel::Text* GetText() const { return Text; }
  [[nodiscard]] AnimationPlayer* GetRole() const { return Role; }
  [[nodiscard]] Node* GetCamBox() const { return CamBox; }
  [[nodiscard]] SNumbers* GetNumbers() const { return snumbers; }
  [[nodiscard]] SNumbers* GetAttackNumbers() const { return snumbersAttack; }

 private:
  // The position half a platform towards the side, on the hero's row.
  [[nodiscard]] static Vector3 Aside(Vector3 from, bool isleft, float gap);
  void PlaySound(std::string_view name) const;
  static void SendEffectOver();

  Node* Trans = nullptr;
  tobbel::Text* Text = nullptr;
  AnimationPlayer* Role = nullptr;
  Node* CamBox = nullptr;
  Node* Badge = nullptr;  // the value's badge, behind the number
  SNumbers* snumbers = nullptr;
  SNumbers* snumbersAttack = nullptr;

  RoleAnimator animator_;
  AppServices services_;
};

}  // namespace tobbel
