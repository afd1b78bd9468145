#include "stage/SNumbers.h"

#include <stdexcept>

#include "platform/device/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"

namespace tobbel {

namespace {

// Picture name suffixes of the signs, in OpeSprits order, for the "spriteSet" shorthand.
constexpr std::array<std::string_view, SNumbers::kSignCount> kSignSuffixes = {
    "plus", "minus", "mul", "div", "eq", "gt", "lt"};

template <std::size_t N>
void ReadSprites(const nlohmann::json& settings, const char* key,
                 std::array<std::string, N>& into) {
  const auto it = settings.find(key);
  if (it == settings.end()) return;
  if (!it->is_array() || it->size() != N) {
    throw std::invalid_argument(std::string("\"") + key + "\" must list " + std::to_string(N) +
                                " picture paths");
  }
  std::array<std::string, N> read;
  for (std::size_t k = 0; k < N; ++k)
    read[k] = it->at(k).template get<std::string>();
  into = std::move(read);
}

}  // namespace

void SNumbers::Configure(const nlohmann::json& settings) {
  auto digits = NumSprits;
  auto signs = OpeSprits;
  if (const auto it = settings.find("spriteSet"); it != settings.end()) {
    const auto prefix = it->get<std::string>();
    for (std::size_t k = 0; k < kDigitCount; ++k)
      digits[k] = prefix + "_" + std::to_string(k);
    for (std::size_t k = 0; k < kSignCount; ++k) {
      signs[k] = prefix + "_" + std::string(kSignSuffixes[k]);
    }
  }
  ReadSprites(settings, "NumSprits", digits);
  ReadSprites(settings, "OpeSprits", signs);
  NumSprits = std::move(digits);
  OpeSprits = std::move(signs);
  Gap = settings.value("Gap", Gap);
  SortingOrder = settings.value("SortingOrder", SortingOrder);
}

SpriteRenderer& SNumbers::TakeSlot(std::size_t i) {
  while (listS.size() <= i) {
    Node* child = GetNode().CreateChild("num_" + std::to_string(listS.size()));
    auto* renderer = child->AddComponent<SpriteRenderer>();
    renderer->SetSortingOrder(SortingOrder);
    child->SetActive(false);
    listS.push_back(renderer);
  }
  return *listS[i];
}

void SNumbers::Place(SpriteRenderer& slot, std::size_t i, std::size_t n) const {
  Node& node = slot.GetNode();
  node.SetActive(true);
  const float x = Gap * static_cast<float>(n) * 0.5F - Gap * (static_cast<float>(i) + 0.5F);
  node.SetLocalPosition({x, 0.0F, 0.0F});
}

std::string_view SNumbers::SpriteFor(char c) const {
  if (c == ' ') return {};
  if (const auto sign = kSigns.find(c); sign != std::string_view::npos) return OpeSprits[sign];
  const int digit = c - '0';
  if (digit < 0 || digit >= static_cast<int>(kDigitCount)) {
    Log::Error(std::string("SNumbers: not a digit or sign: ") + c);
    return {};
  }
  return NumSprits[static_cast<std::size_t>(digit)];
}

int SNumbers::DigitOf(std::string_view sprite) const {
  for (std::size_t k = 0; k < kDigitCount; ++k) {
    if (NumSprits[k] == sprite) return static_cast<int>(k);
  }
  return -1;
}

void SNumbers::SetStr(std::string_view str) {
  const std::size_t n = str.size();
  for (std::size_t i = 0; i < n; ++i) {
    SpriteRenderer& slot = TakeSlot(i);
    slot.SetSprite(SpriteFor(str[n - 1 - i]));
    Place(slot, i, n);
  }
  // Sprites of the slots beyond the text are left as they were.
  for (std::size_t i = n; i < listS.size(); ++i)
    listS[i]->GetNode().SetActive(false);
}

void SNumbers::SetNum(int num, std::string_view ope) {
  // A sign and a 32-bit number fit the string's inline buffer: no allocation.
  std::string text(ope);
  text += std::to_string(num);
  SetStr(text);
}

void SNumbers::RollNum(int num) {
  if (preNum == -1) {
    preNum = num;
    SetNum(num);
    return;
  }
  // Rolls count upwards through the digit pictures, which has no meaning for a sign; a
  // negative value is shown at once instead, and an earlier roll is stopped so that it cannot
  // overwrite it. A display that is hidden cannot run a routine, so it shows the value at once
  // as well and is right when shown again.
  if (num < 0 || !IsActiveAndEnabled()) {
    StopAllRoutines();
    SetNum(num);
    return;
  }
  StartRoutine(Roll(num));
}

Routine SNumbers::Roll(int num) {
  co_await WaitForEndOfFrame();
  const std::string s = std::to_string(num);
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int target = s[n - 1 - i] - '0';
    const std::string& targetSprite = NumSprits[static_cast<std::size_t>(target)];
    SpriteRenderer& slot = TakeSlot(i);
    Place(slot, i, n);
    if (slot.Sprite().empty()) {
      slot.SetSprite(targetSprite);
      co_await WaitForEndOfFrame();
      continue;
    }
    if (slot.Sprite() == targetSprite) continue;
    int current = DigitOf(slot.Sprite());
    if (current < 0) {
      // The slot shows a sign: there is nothing to count from, so the value appears at once.
      SetNum(num);
      co_return;
    }
    // Counting by our own index (not by re-reading the slot) ends within nine steps even when
    // a second roll works on the same slot.
    while (current != target) {
      current = (current + 1) % static_cast<int>(kDigitCount);
      slot.SetSprite(NumSprits[static_cast<std::size_t>(current)]);
      co_await WaitForEndOfFrame();
    }
  }
  for (std::size_t i = n; i < listS.size(); ++i) {
    listS[i]->SetSprite("");
    listS[i]->GetNode().SetActive(false);
  }
}

}  // namespace tobbel
