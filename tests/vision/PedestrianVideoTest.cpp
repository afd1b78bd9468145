#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/videoio.hpp>

#include "vision/BodyAnalyzer.h"
#include "vision/FootageRun.h"

namespace tobbel {
namespace {

// The pedestrian video of Debian's opencv-doc examples (people walking across a square, filmed
// by someone else), read with OpenCV's video reader. Where people are is judged by a reference
// that the find phase does not use while people move: the HOG people detector over the whole
// picture at full size and many scales. The find phase must put a box on a person in most of
// the frames where the reference sees one.
TEST(PedestrianVideo, MostFramesWithPeopleGiveABoxOnAPerson) {
  if (!std::filesystem::exists(TOBBEL_PEDESTRIAN_VIDEO))
    GTEST_SKIP() << TOBBEL_PEDESTRIAN_VIDEO << " missing: scripts/deps installs opencv-doc";
  cv::VideoCapture video(TOBBEL_PEDESTRIAN_VIDEO);
  ASSERT_TRUE(video.isOpened());
  const int every = test::kShortFootage ? 90 : 30;  // frames between reference looks
  const int frames = test::kShortFootage ? 400 : 795;
  cv::HOGDescriptor reference;
  reference.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
  vision::BodyAnalyzer analyzer;
  cv::Mat picture;
  int judged = 0;
  int onPerson = 0;
  int withBoxes = 0;
  int looked = 0;
  for (int i = 0; i < frames && video.read(picture); ++i) {
    const std::vector<vision::Box> boxes = analyzer.Find(picture, i / 10.0);
    if (i < 30) continue;  // the room is still being learnt
    ++looked;
    withBoxes += boxes.empty() ? 0 : 1;
    if (i % every != 0) continue;
    std::vector<cv::Rect> people;
    reference.detectMultiScale(picture, people, 0.0, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2.0);
    if (people.empty()) continue;
    ++judged;
    bool hit = false;
    for (const vision::Box& b : boxes) {
      const cv::Rect box(cvRound(b.x1 * picture.cols), cvRound(b.y1 * picture.rows),
                         cvRound((b.x2 - b.x1) * picture.cols),
                         cvRound((b.y2 - b.y1) * picture.rows));
      for (const cv::Rect& p : people)
        hit = hit || (box & p).area() * 10 >= 3 * std::min(box.area(), p.area());
    }
    onPerson += hit ? 1 : 0;
  }
  std::cout << "pedestrian video: " << withBoxes << " of " << looked << " frames with boxes; "
            << onPerson << " of " << judged << " judged frames with a box on a person\n";
  ASSERT_GT(judged, 3);
  EXPECT_GE(onPerson * 10, judged * 7);
  EXPECT_GE(withBoxes * 10, looked * 8);
}

}  // namespace
}  // namespace tobbel
