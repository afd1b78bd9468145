/*
 * Compares each picture with a slowly learnt average of the room. Apply evens out the light, marks
 * what differs from the room, marks what changed since the last picture, and only then updates the
 * room, so a picture is judged by what was learnt before it. roomShown_ closes the loop: set from
 * this mask, it tells where the light of the next picture is measured.
 */
#include "vision/ForegroundModel.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace tobbel::vision {

void ForegroundModel::Apply(const cv::Mat& work, std::span<const cv::Rect> protectedBoxes) {
  if (room_.empty() || room_.size() != work.size()) {
    work.convertTo(room_, CV_32FC3);
    roomShown_ = cv::Mat(work.size(), CV_8U, cv::Scalar(255));
    mask_ = cv::Mat::zeros(work.size(), CV_8U);
    motion_ = cv::Mat::zeros(work.size(), CV_8U);
    work.copyTo(compensated_);
    work.copyTo(previous_);
    return;
  }
  work.convertTo(frame_, CV_32FC3);
  // The light: where too little of the room showed (a crowd, a child close up), the whole
  // picture is measured instead.
  const bool enoughRoom =
      static_cast<std::size_t>(cv::countNonZero(roomShown_)) > roomShown_.total() / 5;
  const cv::Mat& where = enoughRoom ? roomShown_ : cv::Mat();
  const cv::Scalar roomMean = cv::mean(room_, where);
  const cv::Scalar frameMean = cv::mean(frame_, where);
  cv::Scalar gain;
  // A room mean of 120 against 150 now gives a gain of 0.8. A nearly black channel keeps 1, as the
  // quotient would mean little.
  for (int c = 0; c < 3; ++c)
    gain[c] = frameMean[c] > 1.0 ? std::clamp(roomMean[c] / frameMean[c], 0.4, 2.5) : 1.0;
  cv::multiply(frame_, gain, frame_);
  frame_.convertTo(compensated_, CV_8UC3);

  cv::absdiff(frame_, room_, difference_);
  // One row per pixel and one column per channel, so that reduce can take the largest channel; the
  // second reshape restores the picture's rows.
  difference_ = difference_.reshape(1, static_cast<int>(difference_.total()));
  cv::reduce(difference_, difference_, 1, cv::REDUCE_MAX);
  difference_ = difference_.reshape(1, work.rows);
  cv::threshold(difference_, difference_, kThreshold, 255, cv::THRESH_BINARY);
  difference_.convertTo(mask_, CV_8U);
  static const cv::Mat kSpeck = cv::getStructuringElement(cv::MORPH_RECT, {3, 3});
  static const cv::Mat kGap = cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5});
  cv::morphologyEx(mask_, mask_, cv::MORPH_OPEN, kSpeck);
  cv::morphologyEx(mask_, mask_, cv::MORPH_CLOSE, kGap);

  // Motion by the largest channel too: skin before a pale wall hardly differs in grey.
  cv::absdiff(compensated_, previous_, change_);
  change_ = change_.reshape(1, static_cast<int>(change_.total()));
  cv::reduce(change_, motion_, 1, cv::REDUCE_MAX);
  motion_ = motion_.reshape(1, work.rows);
  cv::threshold(motion_, motion_, kMotionThreshold, 255, cv::THRESH_BINARY);
  compensated_.copyTo(previous_);

  cv::bitwise_not(mask_, roomShown_);
  cv::accumulateWeighted(frame_, room_, kRoomRate, roomShown_);
  mask_.copyTo(learn_);
  const cv::Rect whole(0, 0, work.cols, work.rows);
  for (const cv::Rect& box : protectedBoxes)
    learn_(box & whole).setTo(0);
  // Foreground 100 levels off the room falls below kThreshold after about 64 pictures at this
  // rate.
  cv::accumulateWeighted(frame_, room_, kUnfollowedRate, learn_);
}

}  // namespace tobbel::vision
