/*
 * Turns a frame's code into the steps sent back for it. LoadScript parses script text into steps
 * whose packets are already encoded, and Next hands them out from scriptAt_ onwards. Once the
 * script has run out, Next falls back on Auto, which asks the vision answers if there are any and
 * otherwise makes up replies from the settings and its own frame counters. LoadScript therefore
 * has to run before the first Next for the script to lead.
 */
#include "ReplyPlan.h"

#include "ReplyPacket.h"

#include <array>
#include <sstream>

#include "VisionAnswers.h"
#include "protocol/ProtocolEnum.h"
#include "protocol/RecognitionReplies.h"
#include "protocol/SocketDataConvertor.h"

namespace tobbel::recognizer {
namespace {

// Reads four floats in a row from box, so the caller must have that many left.
SocketValueList BoxValues(const float* box) {
  return BodyBox{box[0], box[1], box[2], box[3]}.Values();
}

// Groups of four floats into box records; false when the count is not a multiple of four.
bool Boxes(std::istringstream& in, SocketValue::Records& boxes) {
  // No numbers at all is a valid list: a bare "102" becomes a find reply with no boxes.
  std::vector<float> numbers;
  float f = 0;
  while (in >> f)
    numbers.push_back(f);
  // Reading stops at the end of the line or at a word that is no number. Without the eof test,
  // "0.1 0.2 0.3 0.4 x" would pass as one box.
  if (!in.eof() || numbers.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < numbers.size(); i += 4)
    boxes.push_back(BoxValues(&numbers[i]));
  return true;
}

}  // namespace

// Steps are appended as they are read, so on a fault the ones from earlier lines stay in script_;
// the caller should drop the plan then.
std::string ReplyPlan::LoadScript(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines are counted too, so the fault names the line as an editor shows it.
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    const std::string fault = "script line " + std::to_string(number) + ": ";
    Step step;
    if (word == "close") {
      step.kind = Step::Kind::Close;
    } else if (word == "delay") {
      step.kind = Step::Kind::Delay;
      if (!(in >> step.seconds) || step.seconds < 0) return fault + "delay needs seconds";
    } else if (word == "106" || word == "108") {
      const auto code = static_cast<std::uint16_t>(std::stoi(word));
      std::string first;
      in >> first;
      float box[4] = {-1, -1, -1, -1};
      std::int32_t action = -1;
      if (first != "lost") {
        // The first word was taken as text to tell "lost" from a coordinate, so x1 is parsed from
        // that word and the other three from the line. With "lost" the box stays at -1 on its four
        // sides.
        std::istringstream again(first);
        if (!(again >> box[0]) || !(in >> box[1] >> box[2] >> box[3]))
          return fault + "106 needs x1 y1 x2 y2 action, or lost action";
      }
      if (!(in >> action)) return fault + "106 needs an action code";
      SocketValueList values = BoxValues(box);
      values.emplace_back(action);
      step.packet = ReplyPacket(code, values);
    } else if (word == "102") {
      SocketValue::Records boxes;
      if (!Boxes(in, boxes)) return fault + "102 needs boxes of four numbers";
      step.packet = ReplyPacket(CodeOf(ProtocolEnum::SC_FIND_PLAYER), {SocketValue(boxes)});
    } else if (word == "104") {
      std::int32_t flag = 0;
      SocketValue::Records boxes;
      if (!(in >> flag) || !Boxes(in, boxes)) return fault + "104 needs a flag and boxes";
      step.packet = ReplyPacket(CodeOf(ProtocolEnum::SC_LOCK_PLAYER),
                                {SocketValue(flag), SocketValue(boxes)});
    } else if (word == "110") {
      std::int32_t problem = 0;
      if (!(in >> problem)) return fault + "110 needs the room check's code";
      step.packet = ReplyPacket(CodeOf(ProtocolEnum::SC_ROOM_CHECK), {SocketValue(problem)});
    } else {
      return fault + "unknown step '" + word + "'";
    }
    script_.push_back(std::move(step));
  }
  return {};
}

std::vector<ReplyPlan::Step> ReplyPlan::Next(std::uint16_t frameCode,
                                             std::span<const std::uint8_t> picture) {
  std::vector<Step> steps;
  // Scripted steps go out whatever frameCode is. With "delay 2.5", "110 3" and "106 lost -1", one
  // frame takes the three together, since neither a delay nor a room check ends the loop.
  while (scriptAt_ < script_.size()) {
    Step step = script_[scriptAt_++];
    // A room check is no answer to the frame: the reply after it is.
    const bool room = step.packet.size() >= 2 && (step.packet[0] | (step.packet[1] << 8)) ==
                                                     CodeOf(ProtocolEnum::SC_ROOM_CHECK);
    const bool ends = step.kind != Step::Kind::Delay && !room;
    steps.push_back(std::move(step));
    if (ends) return steps;
  }
  // Reached when the script is used up, also if it ended on a delay or a room check, so that frame
  // still gets its automatic reply.
  for (std::vector<std::uint8_t>& packet : Auto(frameCode, picture)) {
    Step reply;
    reply.packet = std::move(packet);
    if (!reply.packet.empty()) steps.push_back(std::move(reply));
  }
  return steps;
}

std::vector<std::vector<std::uint8_t>> ReplyPlan::Auto(std::uint16_t frameCode,
                                                       std::span<const std::uint8_t> picture) {
  if (settings_.vision != nullptr) return settings_.vision->Answer(frameCode, picture);
  switch (static_cast<ProtocolEnum>(frameCode)) {
    case ProtocolEnum::CS_FIND_PLAYER:
      return {ReplyPacket(CodeOf(ProtocolEnum::SC_FIND_PLAYER),
                          FindReply{{BoxOf(settings_.box)}}.Values())};
    case ProtocolEnum::CS_LOCK_PLAYER: {
      // Counts before comparing: with lockAfter 30, lock frames 1 to 30 are answered as not locked
      // and the 31st as locked; with 0 the first one locks.
      const bool locked = ++lockFrames_ > settings_.lockAfter;
      return {ReplyPacket(CodeOf(ProtocolEnum::SC_LOCK_PLAYER),
                          LockReply{locked, {BoxOf(settings_.box)}}.Values())};
    }
    case ProtocolEnum::CS_ACTION_PLAYER:
    case ProtocolEnum::CS_ACTION_PLAYER_TEST: {
      std::int32_t action = static_cast<std::int32_t>(ActionCode::None);
      ++actionFrames_;
      // With actionEvery 30 and two listed actions, frame 30 reports the first, frame 60 the
      // second and frame 90 the first again. The test for a positive actionEvery keeps the
      // remainder from dividing by zero.
      if (!settings_.actions.empty() && settings_.actionEvery > 0 &&
          actionFrames_ % settings_.actionEvery == 0) {
        action = settings_.actions[nextAction_++ % settings_.actions.size()];
      }
      std::vector<std::uint8_t> packet =
          ReplyPacket(CodeOf(ProtocolEnum::SC_ACTION_PLAYER),
                      ActionReply{BoxOf(settings_.box), action}.Values());
      if (frameCode == CodeOf(ProtocolEnum::CS_ACTION_PLAYER_TEST)) packet[0] = 108;
      return {packet};
    }
    default:
      return {};  // a reply code or an unknown one: nothing to answer
  }
}

}  // namespace tobbel::recognizer
