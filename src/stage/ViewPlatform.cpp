/*
 * Builds the scene nodes of one grid cell and plays its reactions. BuildObj picks a template from
 * the theme row by the cell's kind, places the instance and keeps handles to its number and, for
 * creatures, to the role and its animation. The methods that need a node look it up through its
 * handle and return when it is gone, so a build that stopped early still leaves a view that can be
 * called. Facing goes through SetScale, which also corrects the number, and the value is read from
 * the shared cell record at the moment it is shown.
 */
#include "stage/ViewPlatform.h"

#include <utility>
#include <vector>

#include "app/ConfigValue.h"
#include "app/DataManager.h"
#include "app/EffectManager.h"
#include "app/NAME_CONFIG.h"
#include "app/ResourcesManager.h"
#include "app/THEME_PARAM_KEY.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/frame/Engine.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/SBoss.h"
#include "stage/SNumbers.h"

namespace tobbel {

namespace {

constexpr std::string_view kRoomFolder = "Room/";
constexpr std::string_view kTextPath = "room_text/text";
constexpr std::string_view kRolePath = "role";
constexpr std::string_view kPlatformNumber = "platform_number";
constexpr std::string_view kCreatureNumber = "role/platform_number";

const Vector3 kFacingLeft{1.0F, 1.0F, 1.0F};
const Vector3 kFacingRight{-1.0F, 1.0F, 1.0F};

// A column of the theme row, logged when missing.
std::optional<std::string_view> Column(const DicRow& row, std::string_view theme,
                                       std::string_view column) {
  // The result is a view of the table's text, not a copy, so it holds only while that text stays
  // in place.
  const auto it = row.find(column);
  if (it == row.end()) {
    Log::Error("cell view: theme " + std::string(theme) + " has no " + std::string(column));
    return std::nullopt;
  }
  return it->second;
}

// One of the '|'-separated names, drawn uniformly.
std::string PickOne(std::string_view list, Random& random) {
  std::vector<std::string_view> names;
  // For "a|bc" the first pass finds the bar at 1 and takes "a"; the second starts at 2, finds no
  // bar and takes the rest, since substr cuts an oversized length at the end. An empty list gives
  // one empty name, so there is always something to draw from.
  for (std::size_t start = 0;;) {
    const std::size_t bar = list.find('|', start);
    names.push_back(list.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  const int pick = random.Range(0, static_cast<int>(names.size()));
  return std::string(names[static_cast<std::size_t>(pick)]);
}

float DecimalOr0(std::optional<std::string_view> text, std::string_view theme,
                 std::string_view column) {
  // An absent column gives 0 without a message because Column has already logged it.
  if (!text) return 0.0F;
  if (const auto value = ConfigValue::ReadDecimal(*text)) return *value;
  Log::Error("cell view: theme " + std::string(theme) + " " + std::string(column) +
             " is not a number: " + std::string(*text));
  return 0.0F;
}

}  // namespace

ViewPlatform::ViewPlatform(DataGrid& vo, Node* parents, std::string theme, Random& random)
    : ViewPlatform(vo, parents, std::move(theme), random, DeferBuild{}) {
  // The storing constructor has finished by now, so BuildObj finds every member ready, and the
  // destructor still runs if the build throws.
  ViewPlatform::BuildObj();
}

ViewPlatform::ViewPlatform(DataGrid& vo, Node* parents, std::string theme, Random& random,
                           DeferBuild)
    : Vo(vo), Parents(parents), Theme(std::move(theme)), random_(&random) {}

ViewPlatform::~ViewPlatform() {
  // The creature may outlive the view by a frame (its root is destroyed at the frame's end).
  if (SBoss* boss = sboss.Get()) boss->OnMoveChange = nullptr;
}

void ViewPlatform::AddSideGround(Node& can, float gap) {
  // The hero fights from its own column of the creature's row and stays there after a win: that
  // column gets ground too, the theme's plain platform (the boss's own is the wide one).
  const Node* platform = can.Find("platform");
  const SpriteRenderer* sprite =
      platform != nullptr ? platform->GetComponent<SpriteRenderer>() : nullptr;
  if (sprite == nullptr || sprite->Sprite().empty()) return;
  // A copy, so cutting the suffix leaves the creature's own sprite as it is. "rock_boss" loses the
  // 5 characters of "_boss" and becomes "rock".
  std::string picture = sprite->Sprite();
  if (picture.ends_with("_boss")) picture.resize(picture.size() - 5);
  for (const int side : {-1, 1}) {
    Node* ground = can.CreateChild(side < 0 ? "ground_l" : "ground_r");
    const Vector3 at = platform->LocalPosition();
    // Offsets count from the cell's own root: with a gap of 2 and the platform at x 0, the pieces
    // stand at -2 and 2. They fall on the two outer columns when the creature is in column 1.
    ground->SetLocalPosition({at.x + (gap * static_cast<float>(side)), at.y, at.z});
    auto* drawn = ground->AddComponent<SpriteRenderer>();
    drawn->SetSprite(picture);
    drawn->SetSortingOrder(sprite->SortingOrder());
  }
}

void ViewPlatform::BuildObj() {
  const DicForm& themes = DataManager::Instance().GetForm(NAME_CONFIG::THEME);
  const auto rowIt = themes.find(Theme);
  if (rowIt == themes.end()) {
    Log::Error("cell view: no theme " + Theme);
    return;
  }
  const DicRow& row = rowIt->second;

  std::string_view column = THEME_PARAM_KEY::PLATFORM;
  std::string_view numberPath = kPlatformNumber;
  switch (Vo.Type) {
    case TYPE_GRID::PLATFORM_COMBINE:
      column = THEME_PARAM_KEY::COMBINE;
      break;
    case TYPE_GRID::PLATFORM_COMBINE_SUB:
      column = THEME_PARAM_KEY::COMBINE_SUB;
      break;
    case TYPE_GRID::MONSTER:
      column = THEME_PARAM_KEY::MONSTER;
      // A creature's number hangs under its role, so it moves and mirrors with it.
      numberPath = kCreatureNumber;
      break;
    case TYPE_GRID::BOSS:
      column = THEME_PARAM_KEY::BOSS;
      numberPath = kCreatureNumber;
      break;
    default:  // PLATFORM, and any kind added later without a column of its own
      break;
  }
  const auto value = Column(row, Theme, column);
  if (!value) return;
  // Only a monster's column is split as a list. This draw comes before the one for the facing, so
  // swapping them changes what a given random sequence produces.
  const std::string name =
      Vo.Type == TYPE_GRID::MONSTER ? PickOne(*value, *random_) : std::string(*value);

  const std::string path = std::string(kRoomFolder) + name;
  const auto tree = ResourcesManager::Instance().GetTemplate(path);
  if (tree == nullptr) return;  // logged by the loader
  Node* can = TemplateLoader::Shared().Instantiate(*tree, Parents.Get());
  if (can == nullptr) return;
  can->SetName("platform_" + std::to_string(Vo.Row) + "_" + std::to_string(Vo.Col));
  Can = can;

  const float gap =
      DecimalOr0(Column(row, Theme, THEME_PARAM_KEY::GAP), Theme, THEME_PARAM_KEY::GAP);
  const float gridH =
      DecimalOr0(Column(row, Theme, THEME_PARAM_KEY::GRID_H), Theme, THEME_PARAM_KEY::GRID_H);
  // Column 1 is the centre: with a gap of 2, columns 0, 1 and 2 stand at x -2, 0 and 2. Row 0 is
  // one grid height up, which leaves height 0 to the ground, row -1.
  can->SetLocalPosition(
      {gap * static_cast<float>(Vo.Col - 1), gridH * static_cast<float>(Vo.Row + 1), 0.0F});
  if (Vo.Type == TYPE_GRID::MONSTER || Vo.Type == TYPE_GRID::BOSS) AddSideGround(*can, gap);

  // The member Text hides the class of the same name here, hence the qualified tobbel::Text.
  if (Node* text = can->Find(kTextPath)) Text = text->GetComponent<tobbel::Text>();
  if (tobbel::Text* t = Text.Get()) {
    t->SetValue("");
  } else {
    Log::Error("cell view: " + path + " has no text at " + std::string(kTextPath));
  }
  if (Node* number = can->Find(numberPath)) snumbers = number->GetComponent<SNumbers>();
  if (!snumbers) Log::Error("cell view: " + path + " has no number at " + std::string(numberPath));

  Node* role = can->Find(kRolePath);
  if (role == nullptr) return;  // a platform
  role_ = role;
  Role = role->GetComponent<AnimationPlayer>();
  if (!Role) Log::Error("cell view: " + path + " has a role without AnimationPlayer");
  animation_ = RoleAnimator(Role.Get());
  sboss = role->GetComponent<SBoss>();
  if (SBoss* boss = sboss.Get()) {
    boss->OnMoveChange = [this] { OnMoveChange(); };
  } else {
    Log::Error("cell view: " + path + " has a role without SBoss");
  }
  // Comes last because SetScale needs role_ and, to mirror the digits, snumbers.
  SetScale(random_->Value() > 0.5F);
}

void ViewPlatform::DoAttack() {
  animation_.Set("attack");
  animation_.Queue("attack");
  animation_.Queue("idle");
}

void ViewPlatform::DoDamage() {
  animation_.Set("damage");
  animation_.Queue("damage");
  animation_.Queue("idle");
}

void ViewPlatform::DoInterAction() {
  Node* number = NumberNode();
  if (number == nullptr) return;
  // The effect takes the number's position, so it has to start before the node is destroyed.
  EffectManager::Ins().PlayEff("Eff_Bloom", number->Position(), nullptr);
  Engine::Current().GetScene().Destroy(number);
}

void ViewPlatform::DoMiss() {
  if (Node* number = NumberNode()) Engine::Current().GetScene().Destroy(number);
}

void ViewPlatform::DoBossHp() {
  ShowValue();
}

void ViewPlatform::HideHp() {
  if (Node* number = NumberNode()) number->SetActive(false);
}

// The value is read when the timer completes, not when it is set, so a strength worked out in
// between is the one shown.
void ViewPlatform::ShowHp(float delay) {
  // A timer owned by the view: it dies silently with the view, and finds the number by handle.
  Engine::Current().Tweens().Value(0.0F, 1.0F, delay, {}, this).OnComplete([this] { ShowValue(); });
}

void ViewPlatform::MoveX(float tarX, bool isleft) {
  Node* role = RoleNode();
  if (role == nullptr) return;
  TweenSystem& tweens = Engine::Current().Tweens();
  // Ends any tween still running on the role, which could otherwise pull against the new walk.
  tweens.Kill(role);
  animation_.Set("walk");
  tweens.MoveX(role, tarX, kMoveXSeconds);  // the tween system's default ease
  SetScale(isleft);
}

void ViewPlatform::GoAway(bool isWin) {
  Node* role = RoleNode();
  if (role == nullptr) return;
  if (!isWin) {
    Engine::Current().GetScene().Destroy(role);
    return;
  }
  const float x = role->LocalPosition().x;
  // The exact comparison works because SetScale writes just 1 or -1, both exact in a float.
  const bool facingRight = role->LocalScale().x == -1.0F;
  animation_.Set("walk");
  // Passing facingRight as isleft reverses the creature. One facing left at x 0.5 turns right and
  // walks to 1.5; one facing right turns left and walks to -0.5.
  SetScale(facingRight);  // turn round
  const float to = facingRight ? x - kGoAwayDistance : x + kGoAwayDistance;
  Engine::Current()
      .Tweens()
      .LocalMoveX(role, to, kGoAwaySeconds)
      .SetEase(Ease::Linear)
      .OnComplete([gone = Handle<Node>(role)] {
        if (Node* node = gone.Get()) Engine::Current().GetScene().Destroy(node);
      });
}

void ViewPlatform::SetScale(bool isleft) {
  Node* role = RoleNode();
  if (role == nullptr) return;
  role->SetLocalScale(isleft ? kFacingLeft : kFacingRight);
  OnMoveChange();
}

void ViewPlatform::OnMoveChange() {
  const Node* role = RoleNode();
  Node* number = NumberNode();
  if (role == nullptr || number == nullptr) return;
  // The number takes the same sign as its parent role, and the two multiply: -1 times -1 gives 1,
  // so the digits are never drawn mirrored.
  number->SetLocalScale(role->LocalScale().x > 0.0F ? kFacingLeft : kFacingRight);
}

Node* ViewPlatform::RoleNode() const {
  return role_.Get();
}

Node* ViewPlatform::NumberNode() const {
  SNumbers* number = snumbers.Get();
  return number != nullptr ? &number->GetNode() : nullptr;
}

void ViewPlatform::ShowValue() {
  if (SNumbers* number = snumbers.Get()) number->SetNum(Vo.Value, Vo.Ope);
}

}  // namespace tobbel
