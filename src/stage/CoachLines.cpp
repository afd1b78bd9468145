/*
 * Turns what the coach has to say into a CoachLine: a written sentence with the numbers put in,
 * and the name of a recorded sentence that leaves them out. The builders choose words and voice
 * together, so the two agree, and pass both through Line. That fills only the hint, the text and
 * the voice; the time, duration and serial keep their defaults until the line is said.
 */
#include "stage/CoachLines.h"

namespace tobbel {
namespace {

CoachLine Line(CoachHint hint, std::string text, std::string voice) {
  CoachLine line;
  line.hint = hint;
  line.text = std::move(text);
  line.voice = std::move(voice);
  return line;
}

// Any distance other than one reads as two steps, enough for a row of three columns: -2 gives
// "往左走两步". Zero would come out as two steps right, so Towards handles it before calling here.
std::string Steps(std::int32_t steps) {
  const std::int32_t n = steps < 0 ? -steps : steps;
  return std::string(steps < 0 ? "往左" : "往右") + "走" + (n == 1 ? "一步" : "两步");
}

}  // namespace

std::string CoachLines::SignOf(std::string_view ope) {
  if (ope == "*") return "×";
  if (ope == "/") return "÷";
  return std::string(ope);
}

CoachLine CoachLines::Start() {
  return Line(CoachHint::Start, "往左、往右走，选一个格子，再往上跳！", "yy_coach_start");
}

// The result is passed in, not worked out here: "*" with 3, from 4 to 12, writes "踩到×3：4 × 3 =
// 12，数变成了3倍！".
CoachLine CoachLines::Sign(const DataGrid& cell, std::int32_t before, std::int32_t after) {
  const std::string sign = SignOf(cell.Ope);
  const std::string value = std::to_string(cell.Value);
  const std::string sum =
      std::to_string(before) + " " + sign + " " + value + " = " + std::to_string(after);
  // Plus is the starting choice, which the branches below replace for the other three operators.
  std::string voice = "yy_coach_plus";
  std::string says = "数变大了！";
  if (cell.Ope == "-") {
    voice = "yy_coach_minus";
    says = "数变小了。";
  } else if (cell.Ope == "*") {
    voice = "yy_coach_times";
    says = "数变成了" + value + "倍！";
  } else if (cell.Ope == "/") {
    voice = "yy_coach_divide";
    says = "数分成" + value + "份，变小了。";
  }
  return Line(CoachHint::Sign, "踩到" + sign + value + "：" + sum + "，" + says, voice);
}

CoachLine CoachLines::Fight(std::int32_t hero, std::int32_t monster) {
  const std::string h = std::to_string(hero);
  const std::string m = std::to_string(monster);
  // Winning is assumed first and then overwritten. Equal numbers have their own wording because a
  // draw does not win: 5 against 5 gives "5 = 5，一样大也不行。".
  std::string verdict = h + " > " + m + "，能赢！";
  if (hero < monster) verdict = h + " < " + m + "，还不够大。";
  if (hero == monster) verdict = h + " = " + m + "，一样大也不行。";
  return Line(CoachHint::Fight, "你的数要比怪兽的大才能赢：" + verdict, "yy_coach_fight");
}

CoachLine CoachLines::Towards(std::int32_t steps, const DataGrid& target) {
  const std::string onto = "跳到" + SignOf(target.Ope) + std::to_string(target.Value) + "上";
  if (steps == 0) return Line(CoachHint::Idle, onto + "吧！", "yy_coach_up");
  // The voice name joins direction and distance, so -2 gives "yy_coach_left2".
  const std::string voice = std::string(steps < 0 ? "yy_coach_left" : "yy_coach_right") +
                            (steps == 1 || steps == -1 ? "1" : "2");
  return Line(CoachHint::Idle, Steps(steps) + "，再" + onto + "！", voice);
}

CoachLine CoachLines::UpToFight() {
  return Line(CoachHint::Idle, "跳起来，去打怪兽吧！", "yy_coach_fight_up");
}

CoachLine CoachLines::Why(CoachHint hint) {
  switch (hint) {
    case CoachHint::NothingAbove:
      return Line(hint, "上面没有格子，先往旁边走一步。", "yy_coach_nothing_above");
    case CoachHint::Wall:
      return Line(hint, "那边是墙，往另一边走吧。", "yy_coach_wall");
    case CoachHint::Edge:
      return Line(hint, "那边没有格子，换个方向吧。", "yy_coach_edge");
    case CoachHint::Pair:
      return Line(hint, "连着的两个格子要一起走完：往上跳！", "yy_coach_pair");
    case CoachHint::Down:
    // Any other hint gets the words for Down, and its hint becomes Down too, so that hint and text
    // still match.
    default:
      return Line(CoachHint::Down, "不能往下走，要往上跳哦。", "yy_coach_down");
  }
}

}  // namespace tobbel
