#include "footage/PhotoFootage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <set>

#include "vision/BodyGeometry.h"
#include "vision/PoseFollower.h"

namespace tobbel::footage {

namespace {

using namespace tobbel::vision;

float Bell(double t, double start, double length) {
  if (t < start || t > start + length) return 0.0F;
  return static_cast<float>(std::sin(std::numbers::pi * (t - start) / length));
}

float Ease(double t, double start, double length) {
  if (t <= start) return 0.0F;
  if (t >= start + length) return 1.0F;
  return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (t - start) / length));
}

// A person cut out of a photograph: GrabCut started from a box around them and, where the
// colours alone do not tell them from the room (a grey photograph), a line known to be on them.
cv::Mat CutMask(const cv::Mat& bgr, const cv::Rect& around, cv::Point coreTop = {},
                cv::Point coreBottom = {}) {
  cv::Mat mask(bgr.size(), CV_8U, cv::Scalar(cv::GC_BGD));
  cv::Mat bg;
  cv::Mat fg;
  const cv::Rect box = around & cv::Rect(0, 0, bgr.cols, bgr.rows);
  if (coreTop == coreBottom) {
    cv::grabCut(bgr, mask, box, bg, fg, 4, cv::GC_INIT_WITH_RECT);
  } else {
    mask(box).setTo(cv::GC_PR_BGD);
    cv::line(mask, coreTop, coreBottom, cv::Scalar(cv::GC_FGD), std::max(1, bgr.cols / 25));
    cv::grabCut(bgr, mask, box, bg, fg, 5, cv::GC_INIT_WITH_MASK);
  }
  cv::Mat out = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
  cv::Mat alpha;
  out.convertTo(alpha, CV_32F, 1.0 / 255.0);
  cv::GaussianBlur(alpha, alpha, cv::Size(5, 5), 0);
  return alpha;
}

}  // namespace

FootageScript PhotoFootage::RandomScript(int moves, unsigned seed) {
  std::mt19937 pick(seed);
  std::string text = std::to_string(kScriptStart) + " wave\n";
  int place = 0;  // -1 the picture's left third, 0 the middle, 1 the right
  double at = kScriptStart + kWaveSeconds + 1.0;
  const char* kinds[] = {"jump", "squat", "left", "right"};
  for (int i = 0; i < moves; ++i) {
    std::string move = kinds[pick() % 4];
    if (move == "left" && place == 1) move = "right";
    if (move == "right" && place == -1) move = "left";
    if (move == "left") ++place;  // the child's own left: the picture's right
    if (move == "right") --place;
    text += std::to_string(at) + " " + move + "\n";
    at += 1.6;
  }
  std::string error;
  return FootageScript::Parse(text, error);
}

PhotoFootage::PhotoFootage(Settings settings, FootageScript script, std::string& error)
    : settings_(std::move(settings)), noise_(settings_.seed) {
  const std::set<std::string> made = {"wave", "jump", "squat", "left", "right", "leave", "return"};
  double end = kScriptStart;
  for (const FootageScript::Line& l : script.Lines()) {
    if (made.count(l.move) == 0) {
      error = "photo footage makes only wave, jump, squat, left, right, leave and return, not " +
              l.move;
      return;
    }
    truth_.push_back({l.seconds, l.move});
    end = std::max(end, l.seconds + (l.move == "wave" ? kWaveSeconds : 1.0));
  }
  frames_ = static_cast<int>((end + 1.5) * settings_.fps);
  const cv::Mat photo = cv::imread(settings_.photoDir + "/messi5.jpg", cv::IMREAD_COLOR);
  const cv::Mat roomPhoto = cv::imread(settings_.photoDir + "/basketball1.png", cv::IMREAD_COLOR);
  if (photo.empty() || roomPhoto.empty()) {
    error = "the photographs of " + settings_.photoDir + " are missing (opencv-doc)";
    return;
  }
  // Read the person's keypoints with the model itself: the limbs moved are the ones it reads.
  cv::Mat rgb;
  cv::cvtColor(photo, rgb, cv::COLOR_BGR2RGB);
  Pose pose;
  try {
    PoseFollower follower(settings_.modelDir);
    const auto& people = follower.Update(rgb, true);
    if (people.empty()) {
      error = "the pose model finds nobody in the photograph";
      return;
    }
    pose = people.front().pose;
  } catch (const std::exception& e) {
    error = e.what();
    return;
  }
  const auto body = BodyGeometry::Of(pose);
  const auto& p = pose.points;
  if (!body || p[kLeftElbow].seen < 0.8F || p[kLeftWrist].seen < 0.8F) {
    error = "the pose model does not read the arm that waves";
    return;
  }
  size_ = body->size;
  hips_ = {body->hipsX, body->hipsY};
  elbow_ = {p[kLeftElbow].x, p[kLeftElbow].y};
  const cv::Point2f wrist(p[kLeftWrist].x, p[kLeftWrist].y);
  restAngle_ = std::atan2(wrist.y - elbow_.y, wrist.x - elbow_.x);
  const Box box = BoxOf(pose, photo.cols, photo.rows);
  const cv::Rect around(cvRound(box.x1 * photo.cols) - 8, cvRound(box.y1 * photo.rows) - 8,
                        cvRound((box.x2 - box.x1) * photo.cols) + 16,
                        cvRound((box.y2 - box.y1) * photo.rows) + 16);
  const cv::Mat alpha = CutMask(photo, around);
  // The forearm and hand: a capsule from the elbow past the wrist, taken out of the body.
  cv::Mat capsule(photo.size(), CV_32F, cv::Scalar(0));
  const float forearm = static_cast<float>(cv::norm(wrist - elbow_));
  const cv::Point2f hand = wrist + (wrist - elbow_) * 0.7F;
  cv::line(capsule, elbow_, hand, cv::Scalar(1), std::max(3, cvRound(forearm * 0.7F)), cv::LINE_AA);
  cv::Mat joint(photo.size(), CV_32F, cv::Scalar(0));
  cv::circle(joint, elbow_, std::max(2, cvRound(forearm * 0.3F)), cv::Scalar(1), -1, cv::LINE_AA);
  forearm_.bgr = photo;
  forearm_.alpha = alpha.mul(capsule);
  body_.bgr = photo;
  body_.alpha = alpha.mul(1.0 - capsule + capsule.mul(joint));

  // The room: the wall and door between the two players of another photograph.
  cv::Mat wall = roomPhoto(cv::Rect(roomPhoto.cols * 3 / 10, 0, roomPhoto.cols * 4 / 10,
                                    roomPhoto.rows * 9 / 10))
                     .clone();
  cv::resize(wall, room_, cv::Size(settings_.width, settings_.height), 0, 0, cv::INTER_CUBIC);
  if (settings_.roomLikeClothes) {
    // Tinted with the shirt's own colour, so the clothes stand out from the room by little.
    const cv::Rect shirt(cvRound(body->hipsX - size_ * 0.2F), cvRound(body->shouldersY),
                         cvRound(size_ * 0.4F), cvRound(size_ * 0.6F));
    const cv::Scalar colour = cv::mean(photo(shirt & cv::Rect(0, 0, photo.cols, photo.rows)));
    cv::Mat tinted;
    room_.convertTo(tinted, CV_32FC3, 1.0 / 160.0);
    cv::multiply(tinted, cv::Scalar(colour[0], colour[1], colour[2]), tinted);
    tinted.convertTo(room_, CV_8UC3);
  }
  // The passer-by: the other player of the room's photograph, cut out.
  const cv::Rect player(roomPhoto.cols / 40, roomPhoto.rows / 10, roomPhoto.cols * 12 / 40,
                        roomPhoto.rows * 9 / 10 - 1);
  walker_.bgr = roomPhoto;
  walker_.alpha = CutMask(roomPhoto, player, {roomPhoto.cols * 13 / 100, roomPhoto.rows * 23 / 100},
                          {roomPhoto.cols * 13 / 100, roomPhoto.rows * 9 / 10});

  // How big the child stands: far, in the middle, or close with the knees at the bottom edge.
  const float top = box.y1 * static_cast<float>(photo.rows);
  const float feet = std::max(p[kLeftAnkle].y, p[kRightAnkle].y);
  const float knees = std::max(p[kLeftKnee].y, p[kRightKnee].y);
  const auto h = static_cast<float>(settings_.height);
  switch (settings_.distance) {
    case Distance::Far:
      scale_ = 0.42F * h / (feet - top);
      stand_ = {settings_.width * 0.5F, 0.9F * h - (feet - hips_.y) * scale_};
      break;
    case Distance::Middle:
      scale_ = 0.8F * h / (feet - top);
      stand_ = {settings_.width * 0.5F, 0.95F * h - (feet - hips_.y) * scale_};
      break;
    case Distance::Close:
      scale_ = 0.92F * h / (hips_.y - top);
      stand_ = {settings_.width * 0.5F, 0.9F * h};
      break;
    case Distance::Near:
      scale_ = 1.0F * h / (knees - top);
      stand_ = {settings_.width * 0.5F, 1.02F * h - (knees - hips_.y) * scale_};
      break;
  }
  if (settings_.childHeight > 0.0F) {
    scale_ = settings_.childHeight * h / (feet - top);
    stand_ = {settings_.width * 0.5F, 0.92F * h - (feet - hips_.y) * scale_};
  }
}

void PhotoFootage::Place(cv::Mat& canvas, const Cutout& part, const cv::Matx23f& where) const {
  cv::Mat colour;
  cv::Mat alpha;
  cv::warpAffine(part.bgr, colour, where, canvas.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
  cv::warpAffine(part.alpha, alpha, where, canvas.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
  for (int y = 0; y < canvas.rows; ++y) {
    auto* out = canvas.ptr<cv::Vec3b>(y);
    const auto* in = colour.ptr<cv::Vec3b>(y);
    const auto* a = alpha.ptr<float>(y);
    for (int x = 0; x < canvas.cols; ++x) {
      if (a[x] <= 0.0F) continue;
      for (int c = 0; c < 3; ++c)
        out[x][c] = cv::saturate_cast<uchar>(out[x][c] + (in[x][c] - out[x][c]) * a[x]);
    }
  }
}

PhotoFootage::Puppet PhotoFootage::At(double t) const {
  const auto w = static_cast<float>(settings_.width);
  const float step = settings_.stepWidth > 0.0F ? w * settings_.stepWidth : w / 3.0F;
  float dx = 0.0F;
  float dy = 0.0F;  // in body sizes, down positive
  float angle = restAngle_;
  float out = 0.0F;  // the way of the last leave, out of the picture
  for (const Move& m : truth_) {
    if (m.move == "left" || m.move == "right") {
      dx += (m.move == "left" ? 1.0F : -1.0F) * step * Ease(t, m.seconds, settings_.stepSeconds);
    } else if (m.move == "leave") {
      // Out at the nearer side, far enough for the whole body to be out.
      out = (dx < 0.0F ? -1.0F : 1.0F) * (0.95F * w - std::abs(dx));
      dx += out * Ease(t, m.seconds, kWalkSeconds);
    } else if (m.move == "return") {
      dx -= out * Ease(t, m.seconds, kWalkSeconds);
      out = 0.0F;
    } else if (m.move == "jump" && settings_.crouch > 0.0F) {
      // Down over kCrouchSeconds and back up as the take-off begins.
      dy += settings_.crouch * Bell(t, m.seconds, 2 * kCrouchSeconds);
      dy -= 0.6F * Bell(t, m.seconds + kCrouchSeconds, kJumpSeconds);
    } else if (m.move == "jump") {
      dy -= 0.6F * Bell(t, m.seconds, kJumpSeconds);
    } else if (m.move == "squat") {
      dy += 0.7F * Bell(t, m.seconds, kSquatSeconds);
    } else if (m.move == "wave" && t >= m.seconds && t <= m.seconds + kWaveSeconds) {
      // Up over a fifth of a second, side to side twice a second, down again at the end.
      const double in = t - m.seconds;
      const float up = std::min(
          {1.0F, static_cast<float>(in / 0.2), static_cast<float>((kWaveSeconds - in) / 0.2)});
      const auto swing = static_cast<float>(0.6 * std::sin(2 * std::numbers::pi * 2.0 * in));
      const float raised = static_cast<float>(-std::numbers::pi / 2) + swing;
      angle = restAngle_ + (raised - restAngle_) * up;
    }
  }
  return {dx, dy, angle};
}

float PhotoFootage::ChildX(int frame) const {
  const float side = settings_.twoWavers ? -static_cast<float>(settings_.width) / 4.0F : 0.0F;
  const float x = (stand_.x + At(Seconds(frame)).dx + side) / static_cast<float>(settings_.width);
  return settings_.mirrored ? 1.0F - x : x;
}

void PhotoFootage::Draw(int frame, cv::Mat& bgr) {
  const double t = Seconds(frame);
  const auto w = static_cast<float>(settings_.width);
  const Puppet puppet = At(t);
  const float dx = puppet.dx;
  const float dy = puppet.dy;
  const float angle = puppet.angle;
  std::normal_distribution<float> shake(0.0F, 1.0F);
  const cv::Point2f offset(dx + shake(noise_), dy * size_ * scale_ + shake(noise_));
  bgr = room_.clone();
  if (settings_.lamp && t > frames_ / settings_.fps * 0.5) {
    // A lamp switched on: brighter, warmer, and the camera's exposure catching up.
    const double since = t - frames_ / settings_.fps * 0.5;
    const double overshoot = 1.0 + 0.25 * std::exp(-since / 0.4);
    bgr.convertTo(bgr, -1, 1.25 * overshoot, 10);
    bgr += cv::Scalar(0, 8, 20);
  }
  const auto passer = [&] {
    const double period = 9.0;
    const double phase = std::fmod(t, period);
    if (phase >= 4.0) return;
    const float s = (settings_.passerInFront ? 0.9F : 0.55F) *
                    static_cast<float>(settings_.height) / static_cast<float>(walker_.bgr.rows);
    const float x = static_cast<float>(-0.3 + 1.3 * phase / 4.0) * w;
    const cv::Matx23f there(
        s, 0, x, 0, s,
        (settings_.passerInFront ? 0.1F : 0.3F) * static_cast<float>(settings_.height));
    Place(bgr, walker_, there);
  };
  if (settings_.passerBy && !settings_.passerInFront) passer();
  // The forearm turned about the elbow, then placed like the body.
  const cv::Matx23f turn = [&] {
    const cv::Mat r = cv::getRotationMatrix2D(elbow_, -(angle - restAngle_) * 180.0 / CV_PI, 1.0);
    cv::Matx23f m;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j)
        m(i, j) = static_cast<float>(r.at<double>(i, j));
    return m;
  }();
  const cv::Matx33f turnFull(turn(0, 0), turn(0, 1), turn(0, 2), turn(1, 0), turn(1, 1), turn(1, 2),
                             0, 0, 1);
  std::vector<float> places = {0.0F};
  if (settings_.twoWavers) places = {-w / 4.0F, w / 4.0F};
  if (settings_.nobody) places.clear();
  for (const float side : places) {
    const cv::Point2f at = stand_ + offset + cv::Point2f(side, 0.0F) - hips_ * scale_;
    const cv::Matx23f place(scale_, 0, at.x, 0, scale_, at.y);
    Place(bgr, body_, place);
    const cv::Matx33f placeFull(place(0, 0), place(0, 1), place(0, 2), place(1, 0), place(1, 1),
                                place(1, 2), 0, 0, 1);
    const cv::Matx33f both = placeFull * turnFull;
    Place(bgr, forearm_,
          cv::Matx23f(both(0, 0), both(0, 1), both(0, 2), both(1, 0), both(1, 1), both(1, 2)));
  }
  if (settings_.passerBy && settings_.passerInFront) passer();
  if (settings_.mirrored) cv::flip(bgr, bgr, 1);
  // A dark room: the sensor's noise stays as it is.
  if (settings_.light != 1.0F) bgr.convertTo(bgr, -1, settings_.light, 0);
  // The webcam: exposure swinging slowly, sensor noise, a blurred picture now and then.
  const double gain = 1.0 + 0.08 * std::sin(2 * std::numbers::pi * t / 7.0);
  bgr.convertTo(bgr, -1, gain, 0);
  cv::Mat grain(bgr.size(), CV_16SC3);
  cv::randn(grain, 0, 5);
  cv::Mat wide;
  bgr.convertTo(wide, CV_16SC3);
  wide += grain;
  wide.convertTo(bgr, CV_8UC3);
  if (frame % 17 == 5) cv::GaussianBlur(bgr, bgr, cv::Size(5, 5), 0);
}

}  // namespace tobbel::footage
