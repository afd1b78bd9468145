#include "level/BuilderOperation.h"

#include <algorithm>
#include <array>
#include <limits>

#include "app/NAME_CONFIG.h"
#include "app/OPERATION_PARAM_KEY.h"
#include "level/ConfigLookup.h"
#include "level/OperandMath.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"

namespace tobbel {
namespace {

// Their additive window is capped by the lowest value reached, so their "-" stays below it.
constexpr std::array<std::string_view, 2> kCappedTypes = {"6", "15"};
// A redrawn operand repeats a used one only after this many redraws all hit used values.
constexpr int kRedraws = 10;

bool Contains(const auto& list, auto key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// Bounds are worked out in 64 bits and brought back into range here, so that ranges near the
// 32-bit limits (only a broken configuration has them) cannot overflow.
std::int32_t Draw(std::int64_t lo, std::int64_t hi) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  return Random::Shared().Range(static_cast<int>(std::clamp(lo, kMin, kMax)),
                                static_cast<int>(std::clamp(hi, kMin, kMax)));
}

// A window of at most ten values inside [low, cap): around a drawn point, pushed down
// against the cap.
struct Window {
  std::int64_t lo = 0;
  std::int64_t hi = 0;
};
Window DrawWindow(std::int64_t low, std::int64_t drawTop, std::int64_t cap) {
  const std::int64_t t = Draw(low, drawTop);
  Window w;
  w.lo = std::max(t - 5, low);
  w.hi = w.lo + 10;
  if (w.hi > cap) {
    w.hi = cap;
    w.lo = std::max(cap - 10, low);
  }
  return w;
}

void Reseed() {
  Random::Shared().InitState(BuilderOperation::randomseed);
  ++BuilderOperation::randomseed;
}

// An operand or target from [lo, hi) not yet used in the row, if ten redraws find one.
std::int32_t DrawUnused(std::int64_t lo, std::int64_t hi, std::vector<std::int32_t>& used) {
  std::int32_t value = Draw(lo, hi);
  for (int k = 0; k < kRedraws && Contains(used, value); ++k)
    value = Draw(lo, hi);
  used.push_back(value);
  return value;
}

// Writes a drawn operator and operand; a position without a cell (only a broken layout makes
// one) keeps the draws in order and drops the result.
void SetCell(DataStage& stage, std::int32_t index, std::string_view ope, std::int32_t value) {
  if (DataGrid* cell = stage.CellAt(index)) {
    cell->Ope = ope;
    cell->Value = value;
  }
}

}  // namespace

void BuilderOperation::RandomOpe(std::string_view opeType, std::int32_t optionCount,
                                 DataStage& stage, std::int32_t curGridIndex) const {
  if (Contains(kSingleTypes, opeType)) {
    RandomForSinge(stage, curGridIndex, optionCount, opeType);
  } else if (Contains(kCombinedTypes, opeType)) {
    RandomForCombine(stage, curGridIndex, optionCount);
  }
}

void BuilderOperation::RandomForSinge(DataStage& stage, std::int32_t firstIndex, std::int32_t count,
                                      std::string_view type) const {
  Reseed();
  OperatorLists ops = Operators(type);

  const std::int64_t r0 = stage.RangeValue[0];
  const std::int64_t m0 = stage.RangeValue_Mul[0];
  const std::int64_t mulHi = std::int64_t{stage.RangeValue_Mul[1]} + 1;
  std::int64_t cap = std::int64_t{stage.RangeValue[1]} + 1;
  if (Contains(kCappedTypes, type)) cap = std::min(cap, std::int64_t{stage.CurHp});
  // When CurHp is not above R0 the window is empty and every draw from it gives R0.
  const Window window = DrawWindow(r0, cap, cap);

  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> used;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string op = RandomOpeType(ops.newOps, ops.pool);
    std::int32_t a = 0;
    if (op == "*" || op == "/") {
      a = Draw(m0, mulHi);
    } else if (op == "+" || op == "-") {
      a = DrawUnused(window.lo, window.hi, used);
    }
    // Any other operator keeps the operand 0 and leaves the hero's value unchanged.
    SetCell(stage, firstIndex + i, op, a);
    lowest = std::min(lowest, OperandMath::Apply(stage.CurHp, op, a));
  }
  // A row without options (only a broken OPTIONS_COUNT gives one) reaches nothing new.
  if (count > 0) stage.CurHp = lowest;
}

void BuilderOperation::RandomForCombine(DataStage& stage, std::int32_t firstIndex,
                                        std::int32_t count) const {
  OperatorLists ops = Operators(kCombinedOperatorsRow);

  const std::int64_t r0 = stage.RangeValue[0];
  const std::int64_t r1 = stage.RangeValue[1];
  const std::int64_t m0 = stage.RangeValue_Mul[0];
  const std::int64_t mulHi = std::int64_t{stage.RangeValue_Mul[1]} + 1;
  // Targets stay below R1 (not R1 + 1), which leaves room for the pairs that draw above them.
  const Window window = DrawWindow(r0, r1 + 1, r1);

  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> used;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t first = firstIndex + i;
    const std::int32_t second = first + 3;
    std::int32_t v = stage.CurHp;
    const std::string op = RandomOpeType(ops.newOps, ops.pool);
    Reseed();
    const std::int32_t target = DrawUnused(window.lo, window.hi, used);
    if (op == "+|+") {
      const std::int32_t a = Draw(r0, target);
      SetCell(stage, first, "+", a);
      SetCell(stage, second, "+", target - a);
      v = OperandMath::Apply(v, "+", target);
    } else if (op == "-|+" || op == "+|-") {
      const std::int32_t g = Draw(std::int64_t{target} + 1, r1 + 1);
      const bool minusFirst = op == "-|+";
      SetCell(stage, first, minusFirst ? "-" : "+", minusFirst ? g - target : g);
      SetCell(stage, second, minusFirst ? "+" : "-", minusFirst ? g : g - target);
      v = OperandMath::Apply(v, "+", target);
    } else {
      // Any other pair: each part on its own, additive parts below the target.
      const std::vector<std::string> parts = ConfigLookup::List(op, '|');
      for (size_t k = 0; k < parts.size() && k < 2; ++k) {
        const std::string& part = parts[k];
        const std::int32_t a = part == "+" || part == "-" ? Draw(r0, target) : Draw(m0, mulHi);
        SetCell(stage, k == 0 ? first : second, part, a);
        v = OperandMath::Apply(v, part, a);
      }
    }
    lowest = std::min(lowest, v);
  }
  if (count > 0) stage.CurHp = lowest;
}

std::string BuilderOperation::RandomOpeType(std::vector<std::string>& newOps,
                                            std::vector<std::string>& pool) {
  if (!newOps.empty()) {
    const auto at = newOps.begin() + Draw(0, static_cast<int>(newOps.size()));
    std::string op = std::move(*at);
    newOps.erase(at);
    pool.push_back(op);
    return op;
  }
  if (!pool.empty()) return pool[static_cast<size_t>(Draw(0, static_cast<int>(pool.size())))];
  Log::Debug("Random Operation One Error");
  return "+";
}

BuilderOperation::OperatorLists BuilderOperation::Operators(std::string_view type) const {
  const DicRow* row = ConfigLookup::Row(config_, NAME_CONFIG::OPERATION, type);
  return {ConfigLookup::List(ConfigLookup::Column(row, OPERATION_PARAM_KEY::OPERATION_N), ','),
          ConfigLookup::List(ConfigLookup::Column(row, OPERATION_PARAM_KEY::OPERATION), ',')};
}

}  // namespace tobbel
