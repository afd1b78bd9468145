/*
 * Runs the parents' menu over the game: volumes, full screen, coach, level choice, starting over
 * and two privacy documents. Update is the single entry for input: closed, it waits for the
 * opening key or button; open, it hands the frame to the document view or to the menu. Open pauses
 * the game and locks the back key; Close ends the pause and gives the key back a little later.
 * Changes go through Adjust or Activate, and Refresh then rewrites every row from the current
 * settings.
 */
#include "screens/SViewParents.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/CameraToHeroLine.h"
#include "app/DataPlayer.h"
#include "app/FrameStages.h"
#include "app/GamePause.h"
#include "app/MusicManager.h"
#include "app/SoundVolumes.h"
#include "flow/GameManager.h"
#include "flow/LevelsReached.h"
#include "platform/device/Log.h"
#include "platform/device/Screen.h"
#include "platform/frame/Engine.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/services/PersistentStore.h"
#include "screens/PointerPick.h"
#include "screens/ViewPrivacyProtocol.h"
#include "stage/Coach.h"

namespace tobbel {
namespace {

constexpr const char* kClick = "yx_click";
constexpr const char* kConfirm = "yx_confirm";
constexpr double kBackUnlockSeconds = 1.0;

// The result points into the given JSON, so it is valid only as long as that document is. The
// first child with the name wins.
const nlohmann::json* ChildOf(const nlohmann::json& node, std::string_view name) {
  if (!node.contains("children")) return nullptr;
  for (const nlohmann::json& c : node["children"]) {
    if (c.value("name", "") == name) return &c;
  }
  return nullptr;
}

// A document's text and its rectangle's height, as the consent screen's template has them.
bool ReadDocument(const nlohmann::json& screen, std::string_view name, std::string& text,
                  float& height) {
  // Walks Scroll View, Viewport, Content and then the named node. A missing step leaves the
  // pointer null, and the later steps are skipped.
  const nlohmann::json* node = ChildOf(screen, "Scroll View");
  for (const std::string_view step : {"Viewport", "Content"}) {
    if (node != nullptr) node = ChildOf(*node, step);
  }
  if (node != nullptr) node = ChildOf(*node, name);
  if (node == nullptr || !node->contains("components")) return false;
  for (const nlohmann::json& c : (*node)["components"]) {
    if (c.value("type", "") == "Text") text = c.value("text", "");
    // A rectangle without a two-number size leaves the height as the caller had it; only an empty
    // text makes the read fail.
    if (c.value("type", "") == "LayoutRect" && c.contains("size") && c["size"].size() == 2) {
      height = c["size"][1].get<float>();
    }
  }
  return !text.empty();
}

bool ConfirmPressed(const Input& input) {
  return input.GetKeyDown(Key::Return) || input.GetJoystickButton0Down();
}

std::string Percent(int value) {
  return std::to_string(value) + "%";
}

}  // namespace

void SViewParents::LookUp() {
  // Set before the search, so an incomplete screen is searched and logged once and not again on
  // each frame.
  lookedUp_ = true;
  Node& root = GetNode();
  panel_ = root.Find("panel");
  document_ = root.Find("document");
  mask_ = root.Find("document/mask");
  content_ = root.Find("document/Viewport/Content");
  bar_ = root.Find("document/bar");
  thumb_ = root.Find("document/bar/thumb");
  if (Node* n = root.Find("document/Viewport/Content/Text")) body_ = n->GetComponent<Text>();
  if (Node* n = root.Find("document/Title")) title_ = n->GetComponent<Text>();
  if (Node* n = root.Find("panel/cameraToHero")) cameraToHero_ = n->GetComponent<Text>();
  for (int i = 0; i < kRows; ++i) {
    Node* row = root.Find(std::string("panel/rows/") + kRowNames[static_cast<std::size_t>(i)]);
    if (row == nullptr || row->GetComponent<Toggle>() == nullptr) {
      Log::Error(std::string("SViewParents: no row ") + kRowNames[static_cast<std::size_t>(i)]);
      // The row's handle stays empty, and the loops over rows_ pass over it.
      continue;
    }
    rows_[static_cast<std::size_t>(i)] = row->GetComponent<Toggle>();
  }
  if (!panel_ || !document_ || !content_ || !body_ || !cameraToHero_) {
    Log::Error("SViewParents: the panel or its document view is incomplete");
  }
  if (const Node* content = content_.Get()) {
    // Read here, while Content still has its template height as the height of the visible window;
    // OpenDocument later stretches the same rectangle to the document's length.
    if (const auto* rect = content->GetComponent<LayoutRect>()) viewHeight_ = rect->Size().y;
  }
  const std::shared_ptr<const nlohmann::json> privacy =
      services_.app.resources->LoadTemplate("Screens/ViewPrivacyProtocol");
  // The texts come from the consent screen's own template, so both screens show the same wording.
  // Index 0 is the agreement and index 1 the guideline, the order OpenDocument relies on.
  if (privacy == nullptr || !ReadDocument(*privacy, "Text", documents_[0], heights_[0]) ||
      !ReadDocument(*privacy, "Text1", documents_[1], heights_[1])) {
    Log::Error("SViewParents: the privacy documents could not be read");
  }
}

bool SViewParents::IsOpen() const {
  const Node* panel = panel_.Get();
  return panel != nullptr && panel->ActiveSelf();
}

bool SViewParents::DocumentOpen() const {
  const Node* doc = document_.Get();
  return doc != nullptr && doc->ActiveSelf();
}

const std::string& SViewParents::LevelChoice() const {
  // The function returns a reference, so the case without a choice needs a string that outlives
  // the call.
  static const std::string none;
  return levelChoice_ < levels_.size() ? levels_[levelChoice_] : none;
}

void SViewParents::Update() {
  if (!lookedUp_) LookUp();
  Engine& engine = Engine::Current();
  const Input& input = engine.GetInput();
  if (!IsOpen()) {
    // Only once the terms are agreed: the consent screen comes first.
    if (services_.app.store->GetInt(ViewPrivacyProtocol::kStoreKey) != 1) return;
    const PointerPick pick = PointerPick::ThisFrame(engine);
    if (input.GetKeyDown(Key::P) ||
        (pick.pressed != nullptr && pick.pressed->Name() == kButtonName)) {
      Open();
    }
    // The frame that opens the menu ends here. Otherwise the same press of P would reach
    // UpdateMenu and close it again.
    return;
  }
  // The window may take full screen later than asked, or never: the row says what it is.
  if (Screen::Fullscreen() != fullscreenShown_) Refresh();
  ShowCameraToHero();
  // An open document takes the whole frame's input, so its keys do not also move the menu behind
  // it.
  if (DocumentOpen()) {
    UpdateDocument();
  } else {
    UpdateMenu();
  }
}

void SViewParents::Open() {
  if (!lookedUp_) LookUp();
  Node* panel = panel_.Get();
  if (panel == nullptr) return;
  panel->SetActive(true);
  if (Node* doc = document_.Get()) doc->SetActive(false);
  GameManager& game = *services_.game;
  levels_ = LevelsReached::List(*services_.app.store, game.voPlayer.level);
  const auto at = std::find(levels_.begin(), levels_.end(), game.voPlayer.level);
  // If the current level is not in the list, the choice falls back to the first entry; with an
  // empty list LevelChoice then gives an empty string.
  levelChoice_ = at != levels_.end() ? static_cast<std::size_t>(at - levels_.begin()) : 0;
  // Cleared by hand, since Select clears it only when the row changes and Music may already be the
  // selected row.
  startOverAsked_ = 0;
  GamePause::Set(true);
  game.IsLockBackBtn = true;
  Log::Debug("parents: open");
  services_.app.music->PlayEffect(kConfirm);
  Select(Row::Music);
  Refresh();
}

void SViewParents::Close() {
  if (Node* doc = document_.Get()) doc->SetActive(false);
  if (Node* panel = panel_.Get()) panel->SetActive(false);
  GamePause::Set(false);
  services_.app.music->PlayEffect(kClick);
  Log::Debug("parents: closed");
  // The back key that closed the screen does not also reach the app's quit prompt.
  StartRoutine(UnlockBackKey());
}

Routine SViewParents::UnlockBackKey() {
  co_await WaitForSeconds(kBackUnlockSeconds);
  // Opened again meanwhile: the back key stays the screen's.
  if (!IsOpen()) services_.game->IsLockBackBtn = false;
}

// Returns kRows cast to Row when the node is no row, null included. Callers compare with kRows
// before they use the result, because it is no valid index into rows_.
SViewParents::Row SViewParents::RowOf(const Node* node) const {
  for (int i = 0; i < kRows; ++i) {
    const Toggle* row = rows_[static_cast<std::size_t>(i)].Get();
    if (row != nullptr && node == &row->GetNode()) return static_cast<Row>(i);
  }
  return static_cast<Row>(kRows);
}

void SViewParents::UpdateMenu() {
  const Input& input = Engine::Current().GetInput();
  const PointerPick pick = PointerPick::ThisFrame(Engine::Current());
  // Sound and selection follow only a change of row, so a pointer resting on the selected row
  // stays silent.
  if (const Row hovered = RowOf(pick.hovered);
      static_cast<int>(hovered) < kRows && hovered != selected_) {
    services_.app.music->PlayEffect(kClick);
    Select(hovered);
  }
  if (pick.pressed != nullptr) {
    const Node* parent = pick.pressed->Parent();
    const std::string& name = pick.pressed->Name();
    // The arrows are checked before the row: they are known by name and by having a row as parent,
    // and a press on one changes the value without activating the row.
    if ((name == "less" || name == "more") && static_cast<int>(RowOf(parent)) < kRows) {
      Select(RowOf(parent));
      Adjust(RowOf(parent), name == "less" ? -1 : 1);
    } else if (const Row row = RowOf(pick.pressed); static_cast<int>(row) < kRows) {
      Select(row);
      Activate(row);
      // Activate may have closed the menu or started a level, so this frame's keys are not read
      // any more.
      return;
    }
  }
  // Taken after the pointer has had its say, so the keys move on from the row it chose. Up and
  // Down in one frame both count from this value: from row 3, Down is handled last and row 4 stays
  // selected.
  const int at = static_cast<int>(selected_);
  if (input.GetKeyDown(Key::Up) && at > 0) {
    services_.app.music->PlayEffect(kClick);
    Select(static_cast<Row>(at - 1));
  }
  if (input.GetKeyDown(Key::Down) && at + 1 < kRows) {
    services_.app.music->PlayEffect(kClick);
    Select(static_cast<Row>(at + 1));
  }
  if (input.GetKeyDown(Key::Left)) Adjust(selected_, -1);
  if (input.GetKeyDown(Key::Right)) Adjust(selected_, 1);
  if (ConfirmPressed(input)) {
    Activate(selected_);
    return;
  }
  if (input.GetKeyDown(Key::Escape) || input.GetKeyDown(Key::Backspace) ||
      input.GetKeyDown(Key::P)) {
    Close();
  }
}

void SViewParents::Select(Row row) {
  // Moving to another row withdraws the confirmations already given for starting over.
  if (row != selected_) startOverAsked_ = 0;
  selected_ = row;
  for (int i = 0; i < kRows; ++i) {
    if (Toggle* t = rows_[static_cast<std::size_t>(i)].Get())
      t->SetIsOn(i == static_cast<int>(row));
  }
  Refresh();
}

void SViewParents::Adjust(Row row, int step) {
  MusicManager& sound = *services_.app.music;
  switch (row) {
    case Row::Music:
    case Row::Effects: {
      SoundVolumes volumes = sound.Volumes();
      // Refers into the local copy, so one line serves both volumes; nothing changes for the
      // player until SetVolumes. At either end of the range the clamp keeps the value, but it is
      // still saved and the click still sounds.
      int& value = row == Row::Music ? volumes.music : volumes.effects;
      value = std::clamp(value + (step * SoundVolumes::kStep), 0, SoundVolumes::kFull);
      sound.SetVolumes(volumes);
      if (!volumes.Save(*services_.app.store)) {
        Log::Error("parents: the volumes could not be saved");
      }
      break;
    }
    case Row::Fullscreen:
      // A two-state row ignores the direction: left and right both flip it. The same goes for the
      // coach.
      Screen::SetFullscreen(!Screen::Fullscreen());
      break;
    case Row::Coach:
      Coach::Instance().SetEnabled(!Coach::Enabled(*services_.app.store), *services_.app.store);
      break;
    case Row::Level:
      // Only the choice moves, stopping at both ends of the list. The level itself starts when the
      // row is activated.
      if (step < 0 && levelChoice_ > 0) --levelChoice_;
      if (step > 0 && levelChoice_ + 1 < levels_.size()) ++levelChoice_;
      break;
    default:
      return;  // nothing to change: no sound either
  }
  // After the change: the click is heard at the new effects volume.
  sound.PlayEffect(kClick);
  Refresh();
}

void SViewParents::Activate(Row row) {
  switch (row) {
    case Row::Fullscreen:
    case Row::Coach:
      Adjust(row, 1);
      break;
    case Row::Agreement:
    case Row::Guideline:
      services_.app.music->PlayEffect(kClick);
      OpenDocument(row == Row::Agreement);
      break;
    case Row::Level:
      if (!LevelChoice().empty()) StartLevel(LevelChoice());
      break;
    case Row::StartOver:
      // The first press raises the count to 1 and the second to 2, each showing the next question;
      // the third finds 2 and clears the progress.
      if (startOverAsked_ < 2) {
        ++startOverAsked_;
        services_.app.music->PlayEffect(kClick);
        Refresh();
      } else {
        StartOver();
      }
      break;
    case Row::Back:
      Close();
      break;
    default:
      break;
  }
}

// The name may refer into levels_, as it does when it comes from LevelChoice, so nothing before
// the final Start may rebuild that list.
void SViewParents::StartLevel(const std::string& level) {
  GameManager& game = *services_.game;
  // Choosing the level already being played skips this block: its star count stays and nothing is
  // saved.
  if (game.voPlayer.level != level) {
    // Play goes on from the chosen level; what was reached stays open in the chooser.
    game.voPlayer.level = level;
    game.voPlayer.starCount = 0;
    game.SaveData();
  }
  Log::Debug("parents: level " + level);
  services_.app.music->PlayEffect(kConfirm);
  // Closing first ends the pause before the level begins.
  Close();
  game.Start(level);
}

void SViewParents::StartOver() {
  GameManager& game = *services_.game;
  PersistentStore& store = *services_.app.store;
  game.voPlayer = DataPlayer();
  store.DeleteKey(LevelsReached::kStoreKey);
  // Saved after the fresh player data is in place and before Start, which is given no level name
  // here and so goes by the saved progress.
  game.SaveData();
  Log::Debug("parents: started over");
  services_.app.music->PlayEffect(kConfirm);
  Close();
  game.Start();
}

void SViewParents::SetValue(Row row, const std::string& value) {
  const Toggle* toggle = rows_[static_cast<std::size_t>(row)].Get();
  if (toggle == nullptr) return;
  if (Node* n = toggle->GetNode().Find("Value")) {
    if (Text* t = n->GetComponent<Text>()) t->SetValue(value);
  }
}

void SViewParents::Refresh() {
  const SoundVolumes& volumes = services_.app.music->Volumes();
  SetValue(Row::Music, Percent(volumes.music));
  SetValue(Row::Effects, Percent(volumes.effects));
  // Remembering what the row shows lets Update notice a later switch of the window and refresh
  // only then.
  fullscreenShown_ = Screen::Fullscreen();
  SetValue(Row::Fullscreen, fullscreenShown_ ? "开" : "关");
  SetValue(Row::Coach, Coach::Enabled(*services_.app.store) ? "开" : "关");
  // The chosen level's number in the whole game, out of all its levels.
  const std::vector<std::string> chain = LevelsReached::Chain();
  // The position counts from 1: index 2 in a chain of 20 reads as level 3 of 20. A level outside
  // the chain, or no choice at all, shows a dash.
  const auto at = std::find(chain.begin(), chain.end(), LevelChoice());
  SetValue(Row::Level, at == chain.end() ? std::string("—")
                                         : "第" + std::to_string(at - chain.begin() + 1) +
                                               "关（共" + std::to_string(chain.size()) + "关）");
  static constexpr std::array<const char*, 3> kAsk = {
      "清除进度，从第一关玩起", "再按一次确认：真的要重新开始吗？", "最后一次确认：进度会全部清除"};
  // The count doubles as the index of the question, and the clamp keeps it inside the three texts.
  SetValue(Row::StartOver, kAsk[static_cast<std::size_t>(std::clamp(startOverAsked_, 0, 2))]);
  ShowCameraToHero();
}

std::string SViewParents::CameraToHero() const {
  const Text* line = cameraToHero_.Get();
  return line != nullptr ? line->Value() : std::string();
}

void SViewParents::ShowCameraToHero() {
  Text* line = cameraToHero_.Get();
  if (line == nullptr) return;
  // A stages_ that has been set takes precedence over the shared measurements.
  const FrameStages& stages = stages_ != nullptr ? *stages_ : FrameStages::Shared();
  std::string value = CameraToHeroLine::Chinese(stages.CameraToHeroSeconds());
  // This runs on every frame while the menu is open, so the text is written only when it differs.
  if (value != line->Value()) line->SetValue(std::move(value));
}

void SViewParents::OpenDocument(bool first) {
  Node* doc = document_.Get();
  Text* body = body_.Get();
  if (doc == nullptr || body == nullptr) return;
  const std::size_t which = first ? 0 : 1;
  body->SetValue(documents_[which]);
  if (Text* title = title_.Get()) {
    title->SetValue(first ? ViewPrivacyProtocol::kTitle0 : ViewPrivacyProtocol::kTitle1);
  }
  if (auto* rect = body->GetNode().GetComponent<LayoutRect>()) {
    rect->SetSize({rect->Size().x, heights_[which]});
  }
  if (Node* content = content_.Get()) {
    if (auto* rect = content->GetComponent<LayoutRect>()) {
      // Content grows with the text. The width is left alone.
      rect->SetSize({rect->Size().x, heights_[which]});
    }
  }
  // The furthest the page can move: a document 3200 high in a window of 800 scrolls by up to 2400.
  maxY_ = heights_[which] - viewHeight_;
  targetY_ = 0.0F;
  gliding_ = false;
  doc->SetActive(true);
  // Comes last because it draws the scroll bar from maxY_ and from the text set above.
  SetContentY(0.0F);
}

void SViewParents::CloseDocument() {
  services_.app.music->PlayEffect(kClick);
  if (Node* doc = document_.Get()) doc->SetActive(false);
}

void SViewParents::UpdateDocument() {
  const Input& input = Engine::Current().GetInput();
  const PointerPick pick = PointerPick::ThisFrame(Engine::Current());
  if ((pick.pressed != nullptr && pick.pressed == mask_.Get()) || ConfirmPressed(input) ||
      input.GetKeyDown(Key::Escape) || input.GetKeyDown(Key::Backspace)) {
    CloseDocument();
    // Only the document closes; the menu reads its keys from the next frame on, so one Escape does
    // not close both.
    return;
  }
  const auto clamp = [this](float v) { return std::min(std::max(v, 0.0F), maxY_); };
  const float y = content_ ? content_->LocalPosition().y : 0.0F;
  float step = 0.0F;
  if (input.GetKey(Key::Down)) step = kScrollStep;
  // With both keys held, Up wins.
  if (input.GetKey(Key::Up)) step = -kScrollStep;
  if (pick.wheel != 0) {
    // Builds on the target and not on the page's position, so several quick notches add up while
    // the page is still on its way.
    targetY_ = clamp(targetY_ + (static_cast<float>(pick.wheel) * kScrollStep));
    gliding_ = true;
  }
  if (step != 0.0F) {
    // The consent screen's rule: the target runs ahead, the page follows at a fixed speed.
    gliding_ = false;
    targetY_ = clamp(targetY_ + step);
    // The page moves only while the key is held: gliding_ is off, so on release it stops where it
    // is, even short of the target.
    SetContentY(clamp(y + (targetY_ > y ? kScrollSpeed : -kScrollSpeed)));
  } else if (gliding_) {
    // The last stretch is covered in one go. A full step from here could overshoot the target and
    // swing back and forth around it.
    if (std::fabs(targetY_ - y) <= kScrollSpeed) {
      SetContentY(targetY_);
      gliding_ = false;
    } else {
      SetContentY(clamp(y + (targetY_ > y ? kScrollSpeed : -kScrollSpeed)));
    }
  }
}

void SViewParents::SetContentY(float y) {
  Node* content = content_.Get();
  if (content == nullptr) return;
  content->SetLocalPosition({0.0F, y, 0.0F});
  if (auto* rect = content->GetComponent<LayoutRect>()) rect->SetAnchoredPosition({0.0F, y});
  Node* bar = bar_.Get();
  const LayoutRect* track = bar != nullptr ? bar->GetComponent<LayoutRect>() : nullptr;
  auto* thumb = thumb_ ? thumb_->GetComponent<LayoutRect>() : nullptr;
  if (track == nullptr || thumb == nullptr) return;
  // No field records which document is open, so it is told by comparing the shown text with the
  // first one.
  const std::size_t which = body_ && body_->Value() == documents_[0] ? 0 : 1;
  bar->SetActive(maxY_ > 0.0F);
  // A document that fits its window has no bar, and the return also keeps the division by maxY_
  // below away from zero.
  if (maxY_ <= 0.0F) return;
  const float height = track->Size().y;
  // The thumb takes the share of the track that the window takes of the document: a track of 400,
  // a window of 800 and a document of 3200 give 100. It is kept at 60 or more so it stays visible;
  // on a shorter track that minimum drops to the track's height, as std::clamp needs its lower
  // bound not above the upper.
  const float length =
      std::clamp(height * viewHeight_ / heights_[which], std::min(60.0F, height), height);
  thumb->SetSize({thumb->Size().x, length});
  // Negative because the thumb goes down as the page moves up. With the 400 track and 100 thumb,
  // halfway through the document gives -150.
  thumb->SetAnchoredPosition({0.0F, -(height - length) * std::clamp(y / maxY_, 0.0F, 1.0F)});
}

}  // namespace tobbel
