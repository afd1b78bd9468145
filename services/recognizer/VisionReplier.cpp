/*
 * Looks at one camera picture and reports the people, lock, action and room problem found in it.
 * See wraps Look and turns an OpenCV failure into an answer with nobody in it. Look works out the
 * frame's time, decodes the picture, runs the analysis for the phase the code names and copies the
 * result into a VisionSeen. Both keep frames_ up to date, as it is the clock when frames are timed
 * by count.
 */
#include "VisionReplier.h"

#include <iostream>

#include "DebugPictures.h"
#include "PictureFiles.h"
#include "protocol/ProtocolEnum.h"

namespace tobbel::recognizer {

VisionReplier::VisionReplier(const std::string& modelDir, const std::string& debugFolder,
                             double countedFps)
    : analyzer_(modelDir), countedFps_(countedFps) {
  if (!debugFolder.empty()) debug_ = std::make_unique<DebugPictures>(debugFolder);
}

VisionReplier::~VisionReplier() = default;

VisionSeen VisionReplier::See(std::uint16_t code, std::span<const std::uint8_t> jpeg) {
  try {
    // Just cv::Exception is caught here; other exceptions go on to the caller.
    return Look(code, jpeg);
  } catch (const cv::Exception& e) {
    // The analysis failed on this picture: answered as showing nobody, and the service goes on.
    ++frames_;
    // Logs failures 1, 100, 200 and so on, so a long run of bad pictures does not flood the log.
    if (++failures_ == 1 || failures_ % 100 == 0) {
      const std::string what = e.err.empty() ? e.what() : e.err;
      std::cerr << "recognizer: the analysis failed on a picture (" << failures_
                << (failures_ == 1 ? " so far" : " in all")
                << "): " << what.substr(0, what.find('\n')) << "; answered as showing nobody\n";
    }
    VisionSeen out;
    out.frame = true;
    return out;
  }
}

VisionSeen VisionReplier::Look(std::uint16_t code, std::span<const std::uint8_t> jpeg) {
  const auto kind = static_cast<ProtocolEnum>(code);
  const bool action =
      kind == ProtocolEnum::CS_ACTION_PLAYER || kind == ProtocolEnum::CS_ACTION_PLAYER_TEST;
  if (kind != ProtocolEnum::CS_FIND_PLAYER && kind != ProtocolEnum::CS_LOCK_PLAYER && !action)
    return {};
  // By count, at 30 pictures per second, frame 0 is at 0.0 s and frame 45 at 1.5 s. Refused and
  // undecodable pictures count too, which keeps later frames at their right time.
  const double seconds =
      countedFps_ > 0.0
          ? static_cast<double>(frames_) / countedFps_
          : std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  cv::Mat picture;
  const std::optional<JpegProbe::Size> declared = probe_.Header(jpeg);
  // A side of exactly 4096 is accepted. When no size can be read from the header, the decoder gets
  // to try the picture.
  const bool tooLarge = declared && (declared->width > kMaxSide || declared->height > kMaxSide);
  if (tooLarge) {
    std::cerr << "recognizer: a picture of " << declared->width << "x" << declared->height
              << " is over " << kMaxSide << " pixels a side; answered as showing nobody\n";
  } else {
    picture = PictureFiles::DecodeJpeg(jpeg);
  }
  vision::PhaseRunner::Frame seen;
  seen.seconds = seconds;
  switch (kind) {
    case ProtocolEnum::CS_FIND_PLAYER:
      seen.phase = vision::PhaseRunner::Phase::Find;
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
      // Starts from the previous action frame's box, so a picture that was not decoded repeats it.
      // Before the first action frame that box is -1 on its four sides.
      a.box = lastBox_;
      if (!picture.empty()) a = analyzer_.ActionPhase(picture, seconds);
      lastBox_ = a.box;
      seen.locked = !a.lost && a.box.x1 >= 0;
      seen.lost = a.lost;
      seen.boxes = {a.box};
      seen.action = a.action;
      break;
    }
  }
  // Poses are gathered just for the debug picture; the answer does not carry them.
  if (debug_)
    for (const vision::PoseFollower::Person& p : analyzer_.People())
      seen.poses.push_back(p.pose);
  // The result is dropped on purpose: a debug picture that cannot be written must not cost the
  // game its reply.
  if (debug_ && !picture.empty()) (void)debug_->Write(picture, seen, frames_);
  ++frames_;
  VisionSeen out;
  out.frame = true;
  for (const vision::Box& b : seen.boxes)
    out.boxes.push_back({b.x1, b.y1, b.x2, b.y2});
  out.locked = seen.locked;
  out.action = static_cast<std::int32_t>(seen.action);
  if (!action && !picture.empty()) {
    if (const std::optional<RoomProblem> room = analyzer_.Room())
      out.room = static_cast<std::int32_t>(*room);
  }
  return out;
}

}  // namespace tobbel::recognizer
