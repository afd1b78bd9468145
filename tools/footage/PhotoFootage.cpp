#include "footage/PhotoFootage.h"
#include "footage/Easing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <set>

#include "footage/WebcamFaults.h"
#include "vision/BodyGeometry.h"
#include "vision/PoseFollower.h"

namespace tobbel::footage {

namespace {

using namespace tobbel::vision;

// A person cut out of a photograph: GrabCut started from a box around them and, where the
// colours alone do not tell them from the room (a grey photograph), a line known to be on them.
cv::Mat CutMask(const cv::Mat& bgr, const cv::Rect& around, cv::Point coreTop = {},
                cv::Point coreBottom = {}) {
  cv::Mat mask(bgr.size(), CV_8U, cv::Scalar(cv::GC_BGD));
  cv::Mat bg;
  cv::Mat fg;
  const cv::Rect box = around & cv::Rect(0, 0, bgr.cols, bgr.rows);
  // Both points default to the origin, so leaving them out selects the start from the box alone.
  if (coreTop == coreBottom) {
    cv::grabCut(bgr, mask, box, bg, fg, 4, cv::GC_INIT_WITH_RECT);
  } else {
    // Outside the box the mask stays certain background. Inside, only the line is certain, and
    // GrabCut decides the rest from it.
    mask(box).setTo(cv::GC_PR_BGD);
    cv::line(mask, coreTop, coreBottom, cv::Scalar(cv::GC_FGD), std::max(1, bgr.cols / 25));
    cv::grabCut(bgr, mask, box, bg, fg, 5, cv::GC_INIT_WITH_MASK);
  }
  cv::Mat out = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
  cv::Mat alpha;
  // The comparisons give 0 or 255, hence the division; the blur then softens the cut edge so that
  // it blends into the room.
  out.convertTo(alpha, CV_32F, 1.0 / 255.0);
  cv::GaussianBlur(alpha, alpha, cv::Size(5, 5), 0);
  return alpha;
}

}  // namespace

// Times here already include kScriptStart, and the constructor uses them unshifted: the wave is at
// 1 s, the first move at 1 + 2 + 1 = 4 s, the next at 5.6 s.
FootageScript PhotoFootage::RandomScript(int moves, unsigned seed) {
  std::mt19937 pick(seed);
  std::string text = std::to_string(kScriptStart) + " wave\n";
  int place = 0;  // -1 the picture's left third, 0 the middle, 1 the right
  double at = kScriptStart + kWaveSeconds + 1.0;
  const char* kinds[] = {"jump", "squat", "left", "right"};
  for (int i = 0; i < moves; ++i) {
    std::string move = kinds[pick() % 4];
    // A step off the edge turns round before place is updated: "left" at place 1 becomes "right"
    // and leads back to 0.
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

const std::vector<PhotoFootage::Person>& PhotoFootage::People() {
  // The first two are the ones the vision was tuned on; the footballer's figures are the
  // photo footage test's.
  static const char* const kDlib = "/usr/share/doc/libdlib19.1/examples/faces/";
  static const std::string party = std::string(kDlib) + "2008_004176.jpg";
  static const std::string office = std::string(kDlib) + "2009_004587.jpg";
  static const std::string family = std::string(kDlib) + "2007_007763.jpg";
  // clang-format off
  static const std::vector<Person> people = {
      {"a footballer", "opencv-doc", "messi5.jpg", {0.0F, 0.0F, 1.0F, 1.0F}, true, kLeft, true},
      {"a basketball player (grey)", "opencv-doc", "basketball1.png",
       {0.0F, 0.05F, 0.34F, 0.95F}, false, kLeft | kRight, true},
      {"a man in a blue jacket in a field", "darknet", "/usr/share/darknet/data/person.jpg",
       {0.22F, 0.15F, 0.24F, 0.78F}, false, kRight, true},
      {"a man in a red suit", "libdlib19.1", party.c_str(),
       {0.67F, 0.1F, 0.33F, 0.9F}, false, kLeft, true},
      {"a man in a blue shirt", "libdlib19.1", office.c_str(),
       {0.0F, 0.0F, 0.72F, 1.0F}, false, kRight, false},
      {"a man in a gold jacket", "libdlib19.1", party.c_str(),
       {0.05F, 0.1F, 0.3F, 0.9F}, false, kRight, true},
      {"a man in a white shirt", "libdlib19.1", family.c_str(),
       {0.75F, 0.15F, 0.25F, 0.85F}, false, kLeft, false},
  };
  // clang-format on
  return people;
}

const std::vector<PhotoFootage::Room>& PhotoFootage::Rooms() {
  // clang-format off
  static const std::vector<Room> rooms = {
      {"a grey wall and door", "opencv-doc", "basketball1.png", {0.3F, 0.0F, 0.4F, 0.9F}},
      {"a workshop", "python3-skimage",
       "/usr/lib/python3/dist-packages/skimage/data/motorcycle_left.png", {0.0F, 0.0F, 1.0F, 1.0F}},
      {"a wall papered green with a plant", "opencv-doc", "aloeL.jpg", {0.0F, 0.0F, 1.0F, 1.0F}},
      {"a shelf of toys", "opencv-doc", "rubberwhale1.png", {0.0F, 0.0F, 1.0F, 1.0F}},
      {"a street of brick houses", "opencv-doc", "leuvenA.jpg", {0.0F, 0.25F, 1.0F, 0.75F}},
  };
  // clang-format on
  return rooms;
}

namespace {

std::string PathOf(const std::string& photoDir, const char* photo) {
  return photo[0] == '/' ? std::string(photo) : photoDir + "/" + photo;
}

cv::Rect RectOf(const cv::Rect2f& f, const cv::Size& size) {
  return cv::Rect(cvRound(f.x * static_cast<float>(size.width)),
                  cvRound(f.y * static_cast<float>(size.height)),
                  cvRound(f.width * static_cast<float>(size.width)),
                  cvRound(f.height * static_cast<float>(size.height))) &
         cv::Rect(0, 0, size.width, size.height);
}

// The skeleton of a pose drawn into a GrabCut mask as value, lines width thick.
void DrawSkeleton(cv::Mat& mask, const Pose& pose, int value, int width) {
  static constexpr std::pair<Keypoint, Keypoint> kBones[] = {
      {kLeftShoulder, kRightShoulder}, {kLeftHip, kRightHip},       {kLeftShoulder, kLeftHip},
      {kRightShoulder, kRightHip},     {kLeftShoulder, kLeftElbow}, {kLeftElbow, kLeftWrist},
      {kRightShoulder, kRightElbow},   {kRightElbow, kRightWrist},  {kLeftHip, kLeftKnee},
      {kLeftKnee, kLeftAnkle},         {kRightHip, kRightKnee},     {kRightKnee, kRightAnkle},
  };
  const auto& p = pose.points;
  const auto at = [&](Keypoint k) { return cv::Point(cvRound(p[k].x), cvRound(p[k].y)); };
  for (const auto& [a, b] : kBones) {
    if (p[a].seen < 0.5F || p[b].seen < 0.5F) continue;
    cv::line(mask, at(a), at(b), cv::Scalar(value), width);
  }
  // The torso filled and the head from the nose to the shoulders' middle.
  if (const auto g = BodyGeometry::Of(pose)) {
    const std::vector<cv::Point> torso = {at(kLeftShoulder), at(kRightShoulder), at(kRightHip),
                                          at(kLeftHip)};
    cv::fillConvexPoly(mask, torso, cv::Scalar(value));
    if (p[kNose].seen >= 0.5F) {
      cv::line(mask, at(kNose), cv::Point(cvRound(g->shouldersX), cvRound(g->shouldersY)),
               cv::Scalar(value), width);
      cv::circle(mask, at(kNose), std::max(2, cvRound(g->size * 0.12F)), cv::Scalar(value), -1);
    }
  }
}

}  // namespace

PhotoFootage::CutPerson PhotoFootage::Cut(const Settings& settings, int person, bool skeleton,
                                          std::string& error) {
  CutPerson out;
  if (person < 0 || person >= static_cast<int>(People().size())) {
    error = "no person " + std::to_string(person) + " in the footage's table";
    return out;
  }
  const Person& who = People()[static_cast<std::size_t>(person)];
  const std::string path = PathOf(settings.photoDir, who.photo);
  const cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
  if (photo.empty()) {
    error = "the photograph " + path + " is missing (" + who.package + ")";
    return out;
  }
  const cv::Mat crop = photo(RectOf(who.region, photo.size())).clone();
  // Read the person's keypoints with the model itself: the limbs moved are the ones it reads.
  cv::Mat rgb;
  cv::cvtColor(crop, rgb, cv::COLOR_BGR2RGB);
  std::vector<Pose> poses;
  try {
    PoseFollower follower(settings.modelDir);
    for (const auto& p : follower.Update(rgb, true))
      poses.push_back(p.pose);
  } catch (const std::exception& e) {
    error = e.what();
    return out;
  }
  // The biggest body in the region is the person; the others are what is around them.
  std::size_t best = poses.size();
  float biggest = 0.0F;
  for (std::size_t i = 0; i < poses.size(); ++i) {
    const auto g = BodyGeometry::Of(poses[i]);
    if (g && g->size > biggest) {
      biggest = g->size;
      best = i;
    }
  }
  if (best == poses.size()) {
    error = std::string("the pose model finds nobody in the photograph of ") + who.name;
    return out;
  }
  out.pose = poses[best];
  const Box box = BoxOf(out.pose, crop.cols, crop.rows);
  const cv::Rect around(cvRound(box.x1 * crop.cols) - 8, cvRound(box.y1 * crop.rows) - 8,
                        cvRound((box.x2 - box.x1) * crop.cols) + 16,
                        cvRound((box.y2 - box.y1) * crop.rows) + 16);
  out.cut.bgr = crop;
  const auto& p = out.pose.points;
  out.feet = std::max(p[kLeftAnkle].y, p[kRightAnkle].y);
  out.knees = std::max(p[kLeftKnee].y, p[kRightKnee].y);
  out.outline =
      cv::Rect2f(box.x1 * static_cast<float>(crop.cols), box.y1 * static_cast<float>(crop.rows),
                 (box.x2 - box.x1) * static_cast<float>(crop.cols),
                 (box.y2 - box.y1) * static_cast<float>(crop.rows));
  if (who.boxCut && !skeleton) {
    out.cut.alpha = CutMask(crop, around);
    return out;
  }
  // GrabCut from the skeleton: the person's bones are the person, other people's are not, and
  // the region's edge is the room. The region is chosen around the person, legs the model does
  // not read included.
  const int bone = std::max(2, cvRound(biggest * 0.1F));
  const int edge = std::max(2, crop.cols / 50);
  cv::Mat mask(crop.size(), CV_8U, cv::Scalar(cv::GC_BGD));
  mask(cv::Rect(edge, edge, crop.cols - 2 * edge, crop.rows - 2 * edge)).setTo(cv::GC_PR_BGD);
  for (std::size_t i = 0; i < poses.size(); ++i)
    if (i != best) DrawSkeleton(mask, poses[i], cv::GC_BGD, bone);
  DrawSkeleton(mask, out.pose, cv::GC_FGD, bone);
  cv::Mat bg;
  cv::Mat fg;
  cv::grabCut(crop, mask, cv::Rect(), bg, fg, 5, cv::GC_INIT_WITH_MASK);
  cv::Mat in = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
  // Only the part joined to the person's own bones: a neighbour's shoulder cut along stays out.
  cv::Mat labels;
  cv::connectedComponents(in, labels, 8, CV_32S);
  cv::Mat own(crop.size(), CV_8U, cv::Scalar(0));
  DrawSkeleton(own, out.pose, 255, bone);
  std::set<int> keep;
  for (int y = 0; y < own.rows; ++y)
    for (int x = 0; x < own.cols; ++x)
      if (own.at<uchar>(y, x) != 0 && labels.at<int>(y, x) > 0) keep.insert(labels.at<int>(y, x));
  for (int y = 0; y < in.rows; ++y)
    for (int x = 0; x < in.cols; ++x)
      if (in.at<uchar>(y, x) != 0 && keep.count(labels.at<int>(y, x)) == 0) in.at<uchar>(y, x) = 0;
  in.convertTo(out.cut.alpha, CV_32F, 1.0 / 255.0);
  cv::GaussianBlur(out.cut.alpha, out.cut.alpha, cv::Size(5, 5), 0);
  // Where the model does not read the feet, the cut-out's lowest row is the soles.
  const cv::Rect outline = cv::boundingRect(in);
  out.outline = outline;
  const bool feetSeen = p[kLeftAnkle].seen >= 0.5F || p[kRightAnkle].seen >= 0.5F;
  const float hips = (p[kLeftHip].y + p[kRightHip].y) * 0.5F;
  if (!feetSeen) out.feet = static_cast<float>(outline.br().y);
  if (!feetSeen && p[kLeftKnee].seen < 0.5F && p[kRightKnee].seen < 0.5F)
    out.knees = hips + (out.feet - hips) * 0.5F;
  return out;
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
  frames_ = static_cast<int>(std::max(end + 1.5, settings_.seconds) * settings_.fps);
  if (settings_.room < 0 || settings_.room >= static_cast<int>(Rooms().size())) {
    error = "no room " + std::to_string(settings_.room) + " in the footage's table";
    return;
  }
  const Room& room = Rooms()[static_cast<std::size_t>(settings_.room)];
  const cv::Mat roomPhoto = cv::imread(PathOf(settings_.photoDir, room.photo), cv::IMREAD_COLOR);
  if (roomPhoto.empty()) {
    error = std::string("the photograph of ") + room.name + " is missing (" + room.package + ")";
    return;
  }
  CutPerson child = Cut(settings_, settings_.person, false, error);
  if (!error.empty()) return;
  const cv::Mat photo = child.cut.bgr;
  const Pose pose = child.pose;
  const auto body = BodyGeometry::Of(pose);
  const auto& p = pose.points;
  const Keypoint shoulderK = settings_.rightArm ? kRightShoulder : kLeftShoulder;
  const Keypoint otherK = settings_.rightArm ? kLeftShoulder : kRightShoulder;
  const Keypoint elbowK = settings_.rightArm ? kRightElbow : kLeftElbow;
  const Keypoint wristK = settings_.rightArm ? kRightWrist : kLeftWrist;
  if (!body || p[elbowK].seen < 0.6F || p[wristK].seen < 0.6F) {
    char seen[96];
    std::snprintf(seen, sizeof seen, " (elbow %.2f, wrist %.2f)", p[elbowK].seen, p[wristK].seen);
    error = std::string("the pose model does not read the arm that waves of ") +
            People()[static_cast<std::size_t>(settings_.person)].name + (body ? seen : "");
    return;
  }
  size_ = body->size;
  hips_ = {body->hipsX, body->hipsY};
  elbow_ = {p[elbowK].x, p[elbowK].y};
  shoulder_ = {p[shoulderK].x, p[shoulderK].y};
  neck_ = {body->shouldersX, body->shouldersY - 0.1F * size_};
  const cv::Point2f wrist(p[wristK].x, p[wristK].y);
  restAngle_ = std::atan2(wrist.y - elbow_.y, wrist.x - elbow_.x);
  const Box box = BoxOf(pose, photo.cols, photo.rows);
  const cv::Mat& alpha = child.cut.alpha;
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
  // The footballer waves with the forearm alone, as the footage the vision was first tuned on;
  // anyone else whose upper arm hangs lifts it out to the side first, as a waving child does.
  const cv::Point2f upper = elbow_ - shoulder_;
  liftUpperArm_ = settings_.person != 0 && upper.y > 0.5F * static_cast<float>(cv::norm(upper));
  if (!liftUpperArm_) {
    body_.alpha = alpha.mul(1.0 - capsule + capsule.mul(joint));
  } else {
    upperRest_ = std::atan2(upper.y, upper.x);
    const float outward = shoulder_.x >= p[otherK].x ? 1.0F : -1.0F;
    upperRaised_ = std::atan2(-std::sin(0.35F), outward * std::cos(0.35F));
    cv::Mat upperCapsule(photo.size(), CV_32F, cv::Scalar(0));
    const float upperLength = static_cast<float>(cv::norm(upper));
    cv::line(upperCapsule, shoulder_, elbow_, cv::Scalar(1),
             std::max(3, cvRound(upperLength * 0.45F)), cv::LINE_AA);
    cv::Mat shoulderJoint(photo.size(), CV_32F, cv::Scalar(0));
    cv::circle(shoulderJoint, shoulder_, std::max(2, cvRound(upperLength * 0.2F)), cv::Scalar(1),
               -1, cv::LINE_AA);
    upperCapsule = upperCapsule.mul(1.0 - capsule);
    upperArm_.bgr = photo;
    upperArm_.alpha = alpha.mul(upperCapsule + capsule.mul(joint));
    // Where the arm lay over the torso, the torso stays, in the shirt's own colour.
    cv::Mat torso(photo.size(), CV_8U, cv::Scalar(0));
    const auto at = [&](Keypoint k) { return cv::Point(cvRound(p[k].x), cvRound(p[k].y)); };
    const std::vector<cv::Point> quad = {at(kLeftShoulder), at(kRightShoulder), at(kRightHip),
                                         at(kLeftHip)};
    cv::fillConvexPoly(torso, quad, cv::Scalar(255));
    cv::Mat arm = (capsule + upperCapsule) > 0.05;
    cv::Mat torsoF;
    torso.convertTo(torsoF, CV_32F, 1.0 / 255.0);
    const cv::Mat hidden = torso & arm;
    const cv::Scalar shirt = cv::mean(photo, torso & ~arm);
    body_.bgr = photo.clone();
    body_.bgr.setTo(shirt, hidden);
    const cv::Mat armF = cv::min(capsule + upperCapsule, 1.0);
    // The elbow goes with the upper arm; the shoulder stays on the body.
    body_.alpha = alpha.mul(1.0 - armF + armF.mul(torsoF) + upperCapsule.mul(shoulderJoint));
    body_.alpha = cv::min(body_.alpha, 1.0);
  }

  // The room.
  const cv::Mat wall = roomPhoto(RectOf(room.region, roomPhoto.size())).clone();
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
  if (settings_.tint != cv::Scalar(1.0, 1.0, 1.0)) cv::multiply(room_, settings_.tint, room_);
  if (settings_.passer == 1) {
    // The other player of the wall's photograph, cut out.
    const cv::Mat players = cv::imread(PathOf(settings_.photoDir, People()[1].photo));
    if (players.empty()) {
      error = "the basketball players' photograph is missing (opencv-doc)";
      return;
    }
    const cv::Rect player(players.cols / 40, players.rows / 10, players.cols * 12 / 40,
                          players.rows * 9 / 10 - 1);
    walker_.bgr = players;
    walker_.alpha = CutMask(players, player, {players.cols * 13 / 100, players.rows * 23 / 100},
                            {players.cols * 13 / 100, players.rows * 9 / 10});
    walkerRows_ = static_cast<float>(players.rows);
    walkerTall_ = static_cast<float>(player.height);
  } else if (settings_.passerBy) {
    // Anyone else of the table, as tall in the picture as the player would be.
    CutPerson walker = Cut(settings_, settings_.passer, true, error);
    if (!error.empty()) return;
    walkerRows_ = walker.outline.height / 0.9F;
    walkerTall_ = walker.outline.height;
    walkerOrigin_ = {walker.outline.x, walker.outline.y - 0.1F * walkerRows_};
    walker_ = walker.cut;
  }

  // How big the child stands: far, in the middle, or close with the knees at the bottom edge.
  // A child's head is bigger beside the body and the legs shorter than a grown-up's.
  const float headGrows = settings_.child ? kChildHead : 1.0F;
  const float legsShrink = settings_.child ? kChildLegs : 1.0F;
  const float small = settings_.child ? kChildSize : 1.0F;
  const float top = neck_.y - (neck_.y - box.y1 * static_cast<float>(photo.rows)) * headGrows;
  const float feet = hips_.y + (child.feet - hips_.y) * legsShrink;
  const float knees = hips_.y + (child.knees - hips_.y) * legsShrink;
  const auto h = static_cast<float>(settings_.height);
  switch (settings_.distance) {
    case Distance::Far:
      scale_ = small * 0.42F * h / (feet - top);
      stand_ = {settings_.width * 0.5F, 0.9F * h - (feet - hips_.y) * scale_};
      break;
    case Distance::Middle:
      scale_ = small * 0.8F * h / (feet - top);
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
  childTall_ = (feet - top) * scale_;
}

// Pastes a part over an 8-bit BGR canvas. where maps photograph points to canvas points; whatever
// falls outside the photograph gets alpha 0 and leaves the canvas as it was. With alpha 0.25, 100
// under 200 becomes 125.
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

void PhotoFootage::PlaceBody(cv::Mat& canvas, const cv::Matx23f& where) const {
  if (!settings_.child) {
    Place(canvas, body_, where);
    return;
  }
  // A child: the legs shrunk towards the hips, the body, then the head grown about the neck over
  // the shoulders' line.
  const cv::Matx33f full(where(0, 0), where(0, 1), where(0, 2), where(1, 0), where(1, 1),
                         where(1, 2), 0, 0, 1);
  const auto part = [&](float fromY, float toY, const cv::Matx33f& shape) {
    Cutout piece;
    piece.bgr = body_.bgr;
    piece.alpha = cv::Mat(body_.alpha.size(), CV_32F, cv::Scalar(0));
    const int y0 = std::clamp(cvRound(fromY), 0, body_.alpha.rows);
    const int y1 = std::clamp(cvRound(toY), 0, body_.alpha.rows);
    if (y1 > y0) body_.alpha.rowRange(y0, y1).copyTo(piece.alpha.rowRange(y0, y1));
    const cv::Matx33f m = full * shape;
    Place(canvas, piece, cv::Matx23f(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2)));
  };
  const float overlap = 0.05F * size_;
  const float legs = kChildLegs;
  part(hips_.y - overlap, 1e9F, cv::Matx33f(1, 0, 0, 0, legs, hips_.y * (1 - legs), 0, 0, 1));
  part(neck_.y, hips_.y, cv::Matx33f::eye());
  const float head = kChildHead;
  part(-1e9F, neck_.y + overlap,
       cv::Matx33f(head, 0, neck_.x * (1 - head), 0, head, neck_.y * (1 - head), 0, 0, 1));
}

PhotoFootage::Puppet PhotoFootage::At(double t) const {
  const auto w = static_cast<float>(settings_.width);
  const float step = settings_.stepWidth > 0.0F ? w * settings_.stepWidth : w / 3.0F;
  float dx = 0.0F;
  float dy = 0.0F;  // in body sizes, down positive
  float angle = restAngle_;
  float lift = 0.0F;  // how far the upper arm is lifted, 0..1
  float out = 0.0F;   // the way of the last leave, out of the picture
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
      lift = up;
    }
  }
  return {dx, dy, angle, lift};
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
  const float lift = puppet.lift;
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
    if (t < settings_.passerFrom) return;
    const double phase = std::fmod(t - settings_.passerFrom, period);
    if (phase >= 4.0) return;
    float s = (settings_.passerInFront ? 0.9F : 0.55F) * static_cast<float>(settings_.height) /
              walkerRows_;
    // Behind is farther from the camera: never taller than most of the child (a far child).
    if (!settings_.passerInFront) s = std::min(s, 0.8F * childTall_ / walkerTall_);
    const float x = static_cast<float>(-0.3 + 1.3 * phase / 4.0) * w;
    const cv::Matx23f there(
        s, 0, x - s * walkerOrigin_.x, 0, s,
        (settings_.passerInFront ? 0.1F : 0.3F) * static_cast<float>(settings_.height) -
            s * walkerOrigin_.y);
    Place(bgr, walker_, there);
  };
  if (settings_.passerBy && !settings_.passerInFront) passer();
  // The forearm turned about the elbow (and the upper arm about the shoulder, lifted), then placed
  // like the body.
  const auto rotation = [](cv::Point2f about, float radians) {
    const cv::Mat r = cv::getRotationMatrix2D(about, -radians * 180.0 / CV_PI, 1.0);
    cv::Matx33f m = cv::Matx33f::eye();
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j)
        m(i, j) = static_cast<float>(r.at<double>(i, j));
    return m;
  };
  const float upperTurn = liftUpperArm_ ? (upperRaised_ - upperRest_) * lift : 0.0F;
  const cv::Matx33f upperFull = rotation(shoulder_, upperTurn);
  const cv::Matx33f turnFull =
      upperFull * rotation(elbow_, angle - restAngle_ - (liftUpperArm_ ? upperTurn : 0.0F));
  std::vector<float> places = {0.0F};
  if (settings_.twoWavers) places = {-w / 4.0F, w / 4.0F};
  if (settings_.nobody) places.clear();
  for (const float side : places) {
    const cv::Point2f at = stand_ + offset + cv::Point2f(side, 0.0F) - hips_ * scale_;
    const cv::Matx23f place(scale_, 0, at.x, 0, scale_, at.y);
    PlaceBody(bgr, place);
    const cv::Matx33f placeFull(place(0, 0), place(0, 1), place(0, 2), place(1, 0), place(1, 1),
                                place(1, 2), 0, 0, 1);
    if (liftUpperArm_) {
      const cv::Matx33f lifted = placeFull * upperFull;
      Place(bgr, upperArm_,
            cv::Matx23f(lifted(0, 0), lifted(0, 1), lifted(0, 2), lifted(1, 0), lifted(1, 1),
                        lifted(1, 2)));
    }
    const cv::Matx33f both = placeFull * turnFull;
    Place(bgr, forearm_,
          cv::Matx23f(both(0, 0), both(0, 1), both(0, 2), both(1, 0), both(1, 1), both(1, 2)));
  }
  if (settings_.passerBy && settings_.passerInFront) passer();
  if (settings_.mirrored) cv::flip(bgr, bgr, 1);
  // A dark room: the sensor's noise stays as it is.
  if (settings_.light != 1.0F) bgr.convertTo(bgr, -1, settings_.light, 0);
  WebcamFaults::Apply(bgr, t, frame);
}

}  // namespace tobbel::footage
