/*
 * Answers camera frames by looking at the picture: the packet code chooses the phase, the analyzer
 * examines the decoded JPEG, and the result is encoded as the reply code of that phase. Codes
 * other than the find, lock and two action requests get an empty answer. The frame count, the last
 * box and the analyzer carry over between calls, so frames must be given in the order they were
 * taken.
 */
#include "VisionReplier.h"

#include <opencv2/imgcodecs.hpp>

#include "DebugPictures.h"
#include "recognition/ProtocolEnum.h"
#include "recognition/SocketDataConvertor.h"

namespace tobbel::recognizer {
namespace {

SocketValueList BoxValues(const vision::Box& b) {
  return {SocketValue(b.x1), SocketValue(b.y1), SocketValue(b.x2), SocketValue(b.y2)};
}

SocketValue::Records Records(const std::vector<vision::Box>& boxes) {
  SocketValue::Records records;
  for (const vision::Box& b : boxes)
    records.push_back(BoxValues(b));
  return records;
}

// A failed encoding becomes an empty vector, the same value Answer returns for a code it does not
// handle.
std::vector<std::uint8_t> Encode(std::uint16_t code, const SocketValueList& values) {
  SocketDataConvertor codec;
  return codec.DataToByte(code, values).value_or(std::vector<std::uint8_t>());
}

}  // namespace

VisionReplier::VisionReplier(const std::string& modelDir, const std::string& debugFolder,
                             double countedFps)
    : analyzer_(modelDir), countedFps_(countedFps) {
  if (!debugFolder.empty()) debug_ = std::make_unique<DebugPictures>(debugFolder);
}

VisionReplier::~VisionReplier() = default;

std::vector<std::uint8_t> VisionReplier::Answer(std::uint16_t code,
                                                std::span<const std::uint8_t> jpeg) {
  const auto kind = static_cast<ProtocolEnum>(code);
  const bool action =
      kind == ProtocolEnum::CS_ACTION_PLAYER || kind == ProtocolEnum::CS_ACTION_PLAYER_TEST;
  if (kind != ProtocolEnum::CS_FIND_PLAYER && kind != ProtocolEnum::CS_LOCK_PLAYER && !action)
    return {};
  // With a counted rate the time follows from the frame number, however fast frames arrive: frame
  // 45 at 15 per second is at 3.0 s. Otherwise it is the time since start_.
  const double seconds =
      countedFps_ > 0.0
          ? static_cast<double>(frames_) / countedFps_
          : std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  cv::Mat picture;
  if (!jpeg.empty()) {
    // A one-row view of the JPEG bytes without a copy, used only while jpeg is still valid.
    const cv::Mat bytes(1, static_cast<int>(jpeg.size()), CV_8U,
                        const_cast<std::uint8_t*>(jpeg.data()));  // read only by imdecode
    picture = cv::imdecode(bytes, cv::IMREAD_COLOR);
  }
  vision::PhaseRunner::Frame seen;
  seen.seconds = seconds;
  switch (kind) {
    case ProtocolEnum::CS_FIND_PLAYER:
      seen.phase = vision::PhaseRunner::Phase::Find;
      // A picture that did not decode skips the analyzer, but the request is still answered, here
      // with no boxes.
      if (!picture.empty()) seen.boxes = analyzer_.Find(picture, seconds);
      break;
    case ProtocolEnum::CS_LOCK_PLAYER:
      seen.phase = vision::PhaseRunner::Phase::Lock;
      if (!picture.empty()) {
        vision::BodyAnalyzer::Lock lock = analyzer_.LockPhase(picture, seconds);
        seen.locked = lock.locked;
        seen.boxes = std::move(lock.boxes);
      }
      break;
    default: {
      seen.phase = vision::PhaseRunner::Phase::Action;
      vision::BodyAnalyzer::Action a;
      // Stands in for an undecodable picture: the reply repeats the last box with the default
      // action and does not report the child lost.
      a.box = lastBox_;
      if (!picture.empty()) a = analyzer_.ActionPhase(picture, seconds);
      lastBox_ = a.box;
      // A box starting at -1 is no real place, so it does not count as locked even when lost is
      // not set.
      seen.locked = !a.lost && a.box.x1 >= 0;
      seen.lost = a.lost;
      seen.boxes = {a.box};
      seen.action = a.action;
      break;
    }
  }
  // Poses go only into the debug picture, so they are not gathered without one.
  if (debug_)
    for (const vision::PoseFollower::Person& p : analyzer_.People())
      seen.poses.push_back(p.pose);
  if (debug_ && !picture.empty()) (void)debug_->Write(picture, seen, frames_);
  // Raised after use, so the first frame is number 0; undecodable frames count as well, which
  // keeps the counted time in step.
  ++frames_;
  switch (kind) {
    case ProtocolEnum::CS_FIND_PLAYER:
      return Encode(CodeOf(ProtocolEnum::SC_FIND_PLAYER), {SocketValue(Records(seen.boxes))});
    case ProtocolEnum::CS_LOCK_PLAYER:
      return Encode(
          CodeOf(ProtocolEnum::SC_LOCK_PLAYER),
          {SocketValue(std::int32_t{seen.locked ? 1 : 0}), SocketValue(Records(seen.boxes))});
    default: {
      // The action phase above put exactly one box in the list, so front() has an element.
      SocketValueList values = BoxValues(seen.boxes.front());
      values.emplace_back(static_cast<std::int32_t>(seen.action));
      const auto reply = kind == ProtocolEnum::CS_ACTION_PLAYER_TEST
                             ? CodeOf(ProtocolEnum::SC_ACTION_PLAYER_TEST)
                             : CodeOf(ProtocolEnum::SC_ACTION_PLAYER);
      return Encode(reply, values);
    }
  }
}

}  // namespace tobbel::recognizer
