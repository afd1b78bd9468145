/*
 * Turns a folder of pictures into a looping camera driven by game time. Make lists and sorts the
 * picture files, Open reads their bytes into memory and decodes the first one to fix the stream's
 * size, and Fetch turns the time into a picture number and decodes that picture when it comes due.
 * Fetch delivers nothing until Start has run, and it expects the same buffer each time, as a
 * repeated picture is left in it untouched.
 */
#include "platform/camera/ImageFolderSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/camera/PictureDecoder.h"
#include "platform/device/Log.h"

namespace tobbel {
namespace {

bool IsPictureFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Taking an unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

class ImageFolderStream final : public CameraStream {
 public:
  ImageFolderStream(std::vector<std::filesystem::path> names,
                    std::vector<std::vector<std::uint8_t>> files, CameraPicture first, double rate)
      : names_(std::move(names)), files_(std::move(files)), first_(std::move(first)), rate_(rate) {
    skipped_.assign(files_.size(), false);
  }

  // Moves the time origin so that the next tick is due at once: with lastTick_ 44 at rate 30,
  // base_ lies 1.5 seconds before time and Fetch gets tick 45. On the first start lastTick_ is -1,
  // so base_ is time itself.
  void Start(double time) override {
    // A resumed stream goes on with the picture after the last one shown.
    base_ = time - (static_cast<double>(lastTick_ + 1) / rate_);
    started_ = true;
  }
  void Stop() override { started_ = false; }

  bool Fetch(double time, CameraPicture& into) override {
    if (!started_) return false;
    // The small addend keeps a product that rounding left just below a whole number from losing a
    // tick. A late call jumps ahead, and the pictures it passed over are not decoded.
    const auto tick = static_cast<std::int64_t>(std::floor((time - base_) * rate_ + 1e-9));
    if (tick <= lastTick_) return false;
    lastTick_ = tick;
    const auto index = static_cast<std::size_t>(tick % static_cast<std::int64_t>(files_.size()));
    if (index == shown_) return true;  // a one-picture loop: the same picture again
    if (index == 0 && !first_.rgba.empty()) {
      // The first picture was decoded at open to learn the size.
      into.Resize(first_.width, first_.height);
      // Copied, not swapped: first_ is needed again whenever the loop returns to index 0.
      std::copy(first_.rgba.begin(), first_.rgba.end(), into.rgba.begin());
      shown_ = 0;
      return true;
    }
    std::string error;
    // A failed picture leaves into and shown_ as they were but uses up its tick, so the last
    // picture stands until a later one decodes.
    if (!decoder_.Decode(files_[index], scratch_, error) || scratch_.width != first_.width ||
        scratch_.height != first_.height) {
      if (!skipped_[index]) {
        Log::Error("camera images: skipping " + names_[index].string() + ": " +
                   (error.empty() ? "not " + std::to_string(first_.width) + "x" +
                                        std::to_string(first_.height)
                                  : error));
      }
      // Only silences the log; the file is tried again when its turn comes round.
      skipped_[index] = true;
      return false;
    }
    // The caller's old buffer becomes the scratch for the next decode.
    std::swap(into, scratch_);
    shown_ = index;
    return true;
  }
  [[nodiscard]] int Width() const override { return first_.width; }
  [[nodiscard]] int Height() const override { return first_.height; }

 private:
  std::vector<std::filesystem::path> names_;
  std::vector<std::vector<std::uint8_t>> files_;
  CameraPicture first_;
  CameraPicture scratch_;
  PictureDecoder decoder_;
  std::vector<bool> skipped_;
  double rate_;
  double base_ = 0.0;
  std::int64_t lastTick_ = -1;
  // No index reaches this value, so nothing counts as shown at first.
  std::size_t shown_ = static_cast<std::size_t>(-1);
  bool started_ = false;
};

}  // namespace

std::optional<ImageFolderSource> ImageFolderSource::Make(const std::filesystem::path& folder,
                                                         std::string& error,
                                                         double picturesPerSecond) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && IsPictureFile(it->path())) files.push_back(it->path());
  if (ec) {
    error = "cannot read the folder " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (files.empty()) {
    error = "no .jpg, .jpeg or .png file in " + folder.string();
    return std::nullopt;
  }
  // Directory order is unspecified. Names compare as text, so "10.png" comes before "2.png".
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return a.filename().string() < b.filename().string();
  });
  // The negated test refuses NaN too; Start divides by this rate.
  if (!(picturesPerSecond > 0.0)) {
    error = "pictures per second must be above 0";
    return std::nullopt;
  }
  return ImageFolderSource(folder, std::move(files), picturesPerSecond);
}

std::vector<CameraDevice> ImageFolderSource::Devices() const {
  return {{"images:" + folder_.string(), true}};
}

std::string ImageFolderSource::Describe() const {
  return "picture folder " + folder_.string() + " (" + std::to_string(files_.size()) + " files)";
}

std::unique_ptr<CameraStream> ImageFolderSource::Open(std::string_view device, int /*width*/,
                                                      int /*height*/, std::string& error) {
  if (!device.empty() && device != Devices().front().name) {
    error = "no such device (the picture folder is '" + Devices().front().name + "')";
    return nullptr;
  }
  std::vector<std::vector<std::uint8_t>> bytes;
  bytes.reserve(files_.size());
  // One file that cannot be opened fails the whole call, while undecodable bytes do so only in the
  // first file.
  for (const std::filesystem::path& file : files_) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read " + file.string();
      return nullptr;
    }
    bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  CameraPicture first;
  PictureDecoder decoder;
  if (!decoder.Decode(bytes.front(), first, error)) {
    error = files_.front().string() + ": " + error;
    return nullptr;
  }
  return std::make_unique<ImageFolderStream>(files_, std::move(bytes), std::move(first), rate_);
}

}  // namespace tobbel
