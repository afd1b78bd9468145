/*
 * Puts the hero's node tree into the scene and turns the stage's orders into clips, tweens, sounds
 * and number displays. The constructor looks up the parts once; a missing one is logged and left
 * null, and the methods that use the parts directly check for that. Walks and jumps go through
 * MoveTo, whose callback lets the refused moves chain their legs. Those moves post DOEFFECT_OVER
 * only when the hero is back where it began, while DoHp posts it at once.
 */
#include "stage/Player.h"

#include <memory>
#include <utility>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/MusicManager.h"
#include "app/ResourcesManager.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/SNumbers.h"
#include "stage/SPlayerCamBox.h"

namespace tobbel {

namespace {

constexpr float kLegSeconds = 0.3F;   // each walk of the two refused-move routines
constexpr float kFearSeconds = 1.3F;  // the trembling over the edge
constexpr float kBadgeHeight = 1.5F;  // the value badge above the hero's origin
constexpr float kBadgeBehind = 1.0F;  // and this far behind its back

Node* FindNode(Node& root, const char* path) {
  Node* node = root.Find(path);
  if (node == nullptr) Log::Error(std::string("Player: the hero has no part ") + path);
  return node;
}

// Tells two failures apart in the log: FindNode reports a missing node, and this reports a node
// without the wanted component. Both give null.
template <class T>
T* FindPart(Node& root, const char* path) {
  Node* node = FindNode(root, path);
  if (node == nullptr) return nullptr;
  T* part = node->GetComponent<T>();
  if (part == nullptr)
    Log::Error(std::string("Player: the hero's part lacks its component: ") + path);
  return part;
}

}  // namespace

// Trans must be set before the lookups, which search below it, and Role before the animator built
// on it. SetScale comes last because it places the parts found here.
Player::Player(Node* parent, const AppServices& services) : services_(services) {
  if (const auto tree = ResourcesManager::Instance().GetTemplate(kTemplate)) {
    Trans = TemplateLoader::Shared().Instantiate(*tree, parent);
  }
  if (Trans == nullptr) {
    // A packaging fault; an empty stand-in keeps the level playable without the hero's art.
    Log::Error(std::string("Player: no hero template ") + kTemplate);
    auto standIn = std::make_unique<Node>("Player");
    Trans = parent != nullptr ? parent->AddChild(std::move(standIn))
                              : Engine::Current().GetScene().Add(std::move(standIn));
  }
  Text = FindPart<tobbel::Text>(*Trans, "text/text");
  snumbers = FindPart<SNumbers>(*Trans, "platform_number_small");
  snumbersAttack = FindPart<SNumbers>(*Trans, "num_attack");
  CamBox = FindNode(*Trans, "cambox");
  Badge = FindNode(*Trans, "number_badge");
  Role = FindPart<AnimationPlayer>(*Trans, "role");
  animator_ = RoleAnimator(Role);

  // The camera box follows this very hero; a lookup by name could find the previous level's
  // hero, which lives on until the end of the frame in which the level is rebuilt.
  if (CamBox != nullptr) {
    if (auto* box = CamBox->GetComponent<SPlayerCamBox>()) box->follow = Trans;
  }
  if (Text != nullptr) Text->SetValue("");
  // Starts the hero facing right, with the number and badge already behind its back before any
  // move is made.
  SetScale(false);
}

void Player::SetTo(float x) {
  Vector3 p = Trans->LocalPosition();
  p.x = x;
  Trans->SetLocalPosition(p);
}

// Moves the hero in its parent's space. Without a tween it is placed at once and the call returns:
// no clip changes and the callback is not run. With one, the callback runs on arrival.
void Player::MoveTo(Vector3 tarPos, MoveOptions options) {
  auto& [isTween, isScale, isChangeAni, usetime, callback] = options;
  if (!isTween) {
    Trans->SetLocalPosition(tarPos);
    return;
  }
  if (isChangeAni) {
    const Vector3 now = Trans->LocalPosition();
    // Height is compared first, so a move that is both up and sideways plays the jump and leaves
    // the facing alone. The comparison is exact: a walk needs a target with the very same y, which
    // Aside provides by copying it.
    if (tarPos.y < now.y) {
      animator_.Set("vimo_04_down");
    } else if (tarPos.y > now.y) {
      animator_.Set("vimo_03_jump");
    } else if (tarPos.x > now.x) {
      animator_.Set("vimo_02_go");
      if (isScale) SetScale(false);
    } else if (tarPos.x < now.x) {
      animator_.Set("vimo_02_go");
      if (isScale) SetScale(true);
    }
  }
  // The tween can finish after this hero is gone. The handle then yields null, and the callback is
  // dropped with it.
  const Handle<Player> self(this);
  Engine::Current()
      .Tweens()
      .LocalMove(Trans, tarPos, usetime)
      .OnComplete([self, isChangeAni, callback = std::move(callback)] {
        Player* player = self.Get();
        if (player == nullptr) return;
        // Idle is set before the callback, so a clip the callback starts stays on. In the other
        // order the fear clip of DiaoXiaQuLa would be replaced at once.
        if (isChangeAni) player->SetIdle();
        if (callback) callback();
      });
}

void Player::DoJump() {
  // Idle first, so that a jump still playing starts again.
  animator_.Set("vimo_01_idle");
  animator_.Set("vimo_03_jump");
  animator_.Queue("vimo_01_idle");
}

void Player::SetIdle() {
  animator_.Set("vimo_01_idle");
}

// A single hit without the fall, unlike DoDamage, which plays the hit twice and then the death
// clip.
void Player::DoDamageOne() {
  animator_.Set("vimo_06_damage");
  animator_.Queue("vimo_01_idle");
}

// Set replaces the current clip and Queue adds what follows. The attack plays twice, as
// InterAction::Fight has two strikes, then the win.
void Player::DoAttack() {
  animator_.Set("vimo_05_attack");
  animator_.Queue("vimo_05_attack");
  animator_.Queue("vimo_13_win");
  animator_.Queue("vimo_01_idle");
}

// The draw: the hero strikes as in a win but then falls. It still ends in idle, because the hero
// goes on upward after a lost fight if hearts are left.
void Player::DoAttackFail() {
  animator_.Set("vimo_05_attack");
  animator_.Queue("vimo_05_attack");
  animator_.Queue("vimo_12_death");
  animator_.Queue("vimo_12_death");
  animator_.Queue("vimo_01_idle");
}

void Player::DoDamage() {
  animator_.Set("vimo_06_damage");
  animator_.Queue("vimo_06_damage");
  animator_.Queue("vimo_12_death");
  animator_.Queue("vimo_12_death");
  animator_.Queue("vimo_01_idle");
}

// Only the role is mirrored, by a negative x scale. The number and badge are moved instead, since
// mirroring them would turn the digits backwards. Facing left puts them at x = 1, facing right at
// x = -1.
void Player::SetScale(bool isleft) {
  if (Role != nullptr) Role->GetNode().SetLocalScale({isleft ? -1.0F : 1.0F, 1.0F, 1.0F});
  // The number and the badge under it go behind the hero's back together.
  const Vector3 behind{isleft ? kBadgeBehind : -kBadgeBehind, kBadgeHeight, 0.0F};
  if (snumbers != nullptr) snumbers->GetNode().SetLocalPosition(behind);
  if (Badge != nullptr) Badge->SetLocalPosition(behind);
}

// The comparison and the hero's own number take turns: showing one hides the other, badge
// included. The position is in world space and does not matter when hiding.
void Player::ShowHideAttackNum(bool isShow, std::string_view str, Vector3 pos) {
  if (snumbersAttack != nullptr) {
    Node& attack = snumbersAttack->GetNode();
    attack.SetActive(isShow);
    attack.SetPosition(pos);
    if (isShow) snumbersAttack->SetStr(str);
  }
  if (snumbers != nullptr) snumbers->GetNode().SetActive(!isShow);
  if (Badge != nullptr) Badge->SetActive(!isShow);
}

// Despite its name, addHp is the new total, as IntoPlatform passes CurHp after the operation. With
// isroll set, the event goes out without waiting for the number to finish rolling; without it, the
// number still rolls but nothing is posted.
void Player::DoHp(int addHp, bool isroll) {
  if (snumbers != nullptr) snumbers->RollNum(addHp);
  if (isroll) SendEffectOver();
}

// From x = 2 with a gap of 0.5, left gives 1.5 and right gives 2.5.
Vector3 Player::Aside(Vector3 from, bool isleft, float gap) {
  return {isleft ? from.x - gap : from.x + gap, from.y, 0.0F};
}

void Player::PlaySound(std::string_view name) const {
  services_.music->PlayEffect(std::string(name));
}

void Player::SendEffectOver() {
  EventRegister::Dispatch(ENUM_EVENT::DOEFFECT_OVER);
}

// Walks aside by the gap and back, 0.3 seconds each way. The start is read before the first leg,
// as it is where the second must end.
void Player::Zhuangqiang(bool isleft, float gap) {
  const Vector3 p = Trans->LocalPosition();
  PlaySound("yx_kongqiqiang");
  // MoveTo's completion runs only while this Player lives, so the legs may use `this`.
  MoveTo(Aside(p, isleft, gap),
         {.usetime = kLegSeconds, .callback = [this, p] {
            // The event is tied to the second leg, so it is posted about 0.6 seconds after the
            // call, once the hero is back.
            MoveTo(p, {.usetime = kLegSeconds, .callback = &Player::SendEffectOver});
          }});
}

// Steps out, trembles and walks back: 0.3 + 1.3 + 0.3, about 1.9 seconds before DOEFFECT_OVER is
// posted.
void Player::DiaoXiaQuLa(bool isleft, float gap) {
  const Vector3 p = Trans->LocalPosition();
  PlaySound("yx_vimostep");
  MoveTo(Aside(p, isleft, gap), {.usetime = kLegSeconds, .callback = [this, p] {
                                   PlaySound("yx_vimoshake");
                                   animator_.Set("vimo_14_fear");
                                   // This timer is started directly, without the check MoveTo
                                   // makes for its own callbacks, so it needs its own handle to
                                   // the hero.
                                   const Handle<Player> self(this);
                                   // A timer: only its completion matters. Owned by the hero's
                                   // node, so it dies with it.
                                   Engine::Current()
                                       .Tweens()
                                       .Value(0.0F, 1.0F, kFearSeconds, {}, Trans)
                                       .OnComplete([self, p] {
                                         // If the hero is gone by now, the walk back is skipped
                                         // and no event is posted from here.
                                         if (Player* player = self.Get()) {
                                           player->MoveTo(p, {.usetime = kLegSeconds,
                                                              .callback = &Player::SendEffectOver});
                                         }
                                       });
                                 }});
}

}  // namespace tobbel
