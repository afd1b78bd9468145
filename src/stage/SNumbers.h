#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace tobbel {

class SpriteRenderer;

// A short text of digits and arithmetic signs drawn as a row of sprites centred on this node,
// one sprite per character: every number of the level scene (operands, monster strengths, the
// hero's value, the fight comparison).
//
// Slots: slot i is a child node with one SpriteRenderer showing the i-th character from the
// right. Slots are made on first need and then only hidden and shown again, so a display that
// has reached its longest text allocates nothing more to change its number.
//
// Lifetime: a roll is a routine of this behaviour; hiding or destroying the node stops it and
// the slots keep the sprites they had reached.
//
// Settings: "NumSprits" (ten picture paths, digit k at index k), "OpeSprits" (seven picture paths
// for + - * / = > <), "Gap" (distance between character centres), "SortingOrder". "spriteSet"
// is a shorthand that fills both arrays from one prefix: "Number/big" gives "Number/big_0" to
// "Number/big_9" and "Number/big_plus", "_minus", "_mul", "_div", "_eq", "_gt", "_lt"; explicit
// arrays given beside it win.
class SNumbers : public Behaviour {
 public:
  static constexpr std::size_t kDigitCount = 10;
  static constexpr std::size_t kSignCount = 7;
  // The sign characters in OpeSprits order.
  static constexpr std::string_view kSigns = "+-*/=><";

  // Throws std::invalid_argument when a sprite array has the wrong length; the sprite sets
  // stay as they were then.
  void Configure(const nlohmann::json& settings) override;

  // Shows the text at once. Characters: digits, the signs above and " " (a slot that draws
  // nothing). Anything else is a caller's error: logged, and its slot draws nothing.
  void SetStr(std::string_view str);
  // SetStr(ope + decimal text of num); negative numbers show the "-" sign sprite.
  void SetNum(int num, std::string_view ope = "");
  // The first call shows num at once; later calls roll the digits up to it, one sprite per
  // frame, and return at once.
  void RollNum(int num);

  // Scene settings, public like the template's fields they mirror.
  std::array<std::string, kDigitCount> NumSprits;
  std::array<std::string, kSignCount> OpeSprits;
  float Gap = 0.5F;
  int SortingOrder = 0;

  // The slots made so far, slot 0 rightmost; never shrinks.
  [[nodiscard]] const std::vector<SpriteRenderer*>& Slots() const { return listS; }
  // -1 until the first RollNum, then the value given to it.
  [[nodiscard]] int PreNum() const { return preNum; }

 private:
  // Slot i, made (hidden, no sprite) when missing.
  SpriteRenderer& TakeSlot(std::size_t i);
  // Shows slot i and places it for a text of n characters.
  void Place(SpriteRenderer& slot, std::size_t i, std::size_t n) const;
  // The picture for one character; empty for a blank or an unknown character.
  [[nodiscard]] std::string_view SpriteFor(char c) const;
  // Index of the picture in NumSprits, or -1.
  [[nodiscard]] int DigitOf(std::string_view sprite) const;
  Routine Roll(int num);

  std::vector<SpriteRenderer*> listS;
  int preNum = -1;
};

}  // namespace tobbel
