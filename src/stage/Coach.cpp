#include "stage/Coach.h"

#include <algorithm>
#include <utility>

#include "app/DataManager.h"
#include "app/DataPlayer.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/MusicManager.h"
#include "app/NAME_CONFIG.h"
#include "level/BestChoice.h"
#include "platform/audio/AudioClipLookup.h"
#include "platform/audio/AudioWavHeader.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/services/PersistentStore.h"
#include "stage/MoveRules.h"

namespace tobbel {
namespace {

// The columns the hero can walk to along its row from `side` (bit c for column c = side + 1):
// the whole ground and a monster's row; on platforms, as far as the neighbours go.
unsigned Reachable(const DataStage& stage, std::int32_t row, std::int32_t side) {
  unsigned reach = 1U << static_cast<unsigned>(side + 1);
  for (const bool left : {true, false}) {
    std::int32_t at = side;
    while (MoveRules::MoveSide(stage, row, at, left) == MoveRules::Side::Step) {
      at += left ? -1 : 1;
      reach |= 1U << static_cast<unsigned>(at + 1);
    }
  }
  return reach;
}

}  // namespace

bool Coach::Enabled(const PersistentStore& store) {
  return store.GetInt(kStoreKey).value_or(1) != 0;
}

void Coach::SetEnabled(bool on, PersistentStore& store) {
  store.SetInt(kStoreKey, on ? 1 : 0);
  if (!store.Save()) Log::Error("coach: the setting could not be saved");
  if (!on) {
    showing_.reset();
    waiting_.reset();
  }
}

bool Coach::IsCoachedLevel(std::string_view level) {
  std::string at(DataPlayer::kFirstLevel);
  for (int i = 0; i < kCoachedLevels; ++i) {
    if (at == level) return true;
    const std::optional<std::string_view> next =
        DataManager::Instance().GetValue(NAME_CONFIG::LEVEL, at, LEVEL_PARAM_KEY::NEXT_LEVEL);
    if (!next || *next == "0") return false;
    at = std::string(*next);
  }
  return false;
}

double Coach::Now() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->Time().Time() : 0.0;
}

bool Coach::Active() const {
  return stage_ != nullptr && Enabled(*services_.store);
}

void Coach::Begin(std::shared_ptr<const DataStage> stage, const AppServices& services) {
  stage_ = std::move(stage);
  services_ = services;
  coached_ = stage_ != nullptr && IsCoachedLevel(stage_->ID);
  signsSaid_.clear();
  fightSaid_ = false;
  idleSaid_ = 0;
  lastActive_ = Now();
  showing_.reset();
  waiting_.reset();
  if (coached_ && Active()) OfferCounted(CoachLines::Start(), "start", kTimes);
}

void Coach::End() {
  stage_ = nullptr;
  showing_.reset();
  waiting_.reset();
}

void Coach::OnMove(std::int32_t row, std::int32_t side, Move move) {
  lastActive_ = Now();
  if (!Active() || !coached_) return;
  const DataStage& stage = *stage_;
  std::optional<CoachHint> why;
  switch (move) {
    case Move::Down:
      why = CoachHint::Down;
      break;
    case Move::Up:
      if (MoveRules::MoveUp(stage, row, side) == MoveRules::Up::JumpInPlace)
        why = CoachHint::NothingAbove;
      break;
    case Move::Left:
    case Move::Right:
      switch (MoveRules::MoveSide(stage, row, side, move == Move::Left)) {
        case MoveRules::Side::Bump:
          why = row == -1 ? CoachHint::Wall : CoachHint::Pair;
          break;
        case MoveRules::Side::Teeter:
          why = CoachHint::Edge;
          break;
        case MoveRules::Side::Step:
          break;
      }
      break;
  }
  if (!why) return;
  // What the move would have been: the line of a move that did something waits no more.
  if (waiting_ && waiting_->hint == CoachHint::Idle) waiting_.reset();
  CoachLine line = CoachLines::Why(*why);
  const std::string key = "why:" + line.voice;
  OfferCounted(std::move(line), key, kTimes);
}

void Coach::OnLanded(std::int32_t index, std::int32_t before) {
  lastActive_ = Now();
  if (!Active() || !coached_) return;
  const DataStage& stage = *stage_;
  const DataGrid* cell = stage.CellAt(index);
  if (cell == nullptr) return;
  const std::string& sign = cell->Ope;
  if (!sign.empty() && std::find(signsSaid_.begin(), signsSaid_.end(), sign) == signsSaid_.end()) {
    if (OfferCounted(CoachLines::Sign(*cell, before, stage.CurHp), "sign:" + sign, kSignTimes))
      signsSaid_.push_back(sign);
  }
  // On the row before the first monster: the hero's number against its strength, known by now.
  const std::int32_t side = cell->Col - 1;
  if (!fightSaid_ && MoveRules::MoveUp(stage, cell->Row, side) == MoveRules::Up::ToMonster) {
    const DataGrid* monster = stage.CellAt(MoveRules::Index(cell->Row + 1, 0));
    if (monster != nullptr) {
      fightSaid_ = true;
      OfferCounted(CoachLines::Fight(stage.CurHp, monster->Value), "fight", kTimes);
    }
  }
}

void Coach::Tick(Hero hero) {
  // No look at the pause: the game clock stands while a parent's screen is open, so nobody is
  // idle and no hint's time runs out meanwhile.
  if (!Active()) {
    showing_.reset();
    waiting_.reset();
    return;
  }
  const double now = Now();
  // While the hero moves or fights, nobody stands still.
  if (!hero.canMove) lastActive_ = now;
  if (showing_ && now - showing_->at >= showing_->seconds) showing_.reset();
  if (waiting_ && now - waiting_->at > kWaitSeconds) waiting_.reset();
  if (!showing_ && waiting_) {
    CoachLine next = std::move(*waiting_);
    waiting_.reset();
    Say(std::move(next));
  }
  const double idle = coached_ ? kIdleSeconds : kLongIdleSeconds;
  if (hero.canMove && idleSaid_ < kIdleTimesPerLevel && now - lastActive_ >= idle) {
    lastActive_ = now;  // the next one only after as long again
    if (std::optional<CoachLine> line = IdleLine(hero)) {
      ++idleSaid_;
      Offer(std::move(*line));
    }
  }
}

std::optional<CoachLine> Coach::IdleLine(const Hero& hero) const {
  const DataStage& stage = *stage_;
  const MoveRules::Up up = MoveRules::MoveUp(stage, hero.row, hero.side);
  if (up == MoveRules::Up::ToMonster) return CoachLines::UpToFight();
  const DataGrid* here = stage.CellAt(MoveRules::Index(hero.row, hero.side));
  if (hero.row >= 0 && here != nullptr && here->Type == TYPE_GRID::PLATFORM_COMBINE) {
    // The pair's top is the only way on.
    const DataGrid* top = stage.CellAt(MoveRules::Index(hero.row + 1, hero.side));
    return top != nullptr ? std::optional(CoachLines::Towards(0, *top)) : std::nullopt;
  }
  const std::int32_t next = hero.row + 1;
  const std::optional<std::int32_t> col = BestChoice::Column(
      stage, stage.CurHp, next, Reachable(stage, hero.row, hero.side), hero.side + 1);
  if (!col) return std::nullopt;
  const DataGrid* target = stage.CellAt((std::int64_t{next} * 3) + *col);
  if (target == nullptr) return std::nullopt;
  return CoachLines::Towards(*col - (hero.side + 1), *target);
}

bool Coach::OfferCounted(CoachLine line, const std::string& key, int times) {
  int& said = times_[key];
  if (said >= times) return false;
  ++said;
  Offer(std::move(line));
  return true;
}

void Coach::Offer(CoachLine line) {
  line.at = Now();
  // What to do gives way to what just happened: the child is doing it. Anything else waits its
  // turn, a newer line taking a waiting one's.
  const bool instruction =
      showing_ && (showing_->hint == CoachHint::Start || showing_->hint == CoachHint::Idle);
  if (showing_ && !instruction) {
    waiting_ = std::move(line);
  } else {
    Say(std::move(line));
  }
}

void Coach::Say(CoachLine line) {
  line.at = Now();
  const AudioClip voice = AudioClipLookup::Shared().Load(MusicManager::kDialogFolder + line.voice);
  const std::optional<double> spoken =
      voice.file ? AudioWavHeader::Length(*voice.file) : std::nullopt;
  line.seconds = std::max(kLineSeconds, spoken.value_or(0.0) + kAfterVoiceSeconds);
  line.serial = ++serial_;
  services_.music->PlayDialog(voice);
  Log::Debug("coach: " + line.text);
  said_.push_back(line);
  showing_ = std::move(line);
}

}  // namespace tobbel
