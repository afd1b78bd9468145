/*
 * Finds, checks and opens Linux video capture devices and turns their frames into RGBA pictures.
 * Probe opens a node briefly and yields 0 or an errno; PermissionForError sorts that number into a
 * permission and Reason puts it into words. Open probes the node, opens it again through libv4l2,
 * settles the format and hands the descriptor to a V4l2Stream, which owns it from then on. Once
 * started, the stream runs Grab on a CaptureThread, and its pictures reach Fetch through latest_.
 */
#include "platform/camera/V4l2CameraSource.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "platform/camera/CaptureThread.h"
#include "platform/camera/LatestPicture.h"
#include "platform/device/Log.h"

namespace tobbel {
namespace {

// Bounds each wait in Grab, so a device that delivers nothing holds the capture thread for about
// 0.1 s before it can react to a stop.
constexpr int kPollMilliseconds = 100;

// What opening a device file says: 0 when it is a video capture device, else an errno (ENOTTY
// for a file that is no capture device).
int Probe(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on the device, and O_CLOEXEC keeps the descriptor out
  // of programs started meanwhile.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  v4l2_capability caps{};
  int result = 0;
  if (::ioctl(fd, VIDIOC_QUERYCAP, &caps) != 0) {
    result = ENOTTY;
  } else {
    // One driver can serve several nodes: capabilities then describes the whole device and
    // device_caps this node alone. Testing the wider set would let a webcam's metadata node pass
    // as a capture node.
    const std::uint32_t what =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
    if ((what & V4L2_CAP_VIDEO_CAPTURE) == 0) result = ENOTTY;
  }
  ::close(fd);
  return result;
}

std::string Reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return std::string(std::strerror(error)) + " (is the user in the 'video' group?)";
    case EBUSY:
      return std::string(std::strerror(error)) + " (another program is using it)";
    case ENOTTY:
      return "not a video capture device";
    default:
      return std::strerror(error);
  }
}

// The error_code overload reports a failed lookup as false instead of throwing, so a path that
// cannot be examined counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

class V4l2Stream final : public CameraStream {
 public:
  V4l2Stream(int fd, int width, int height) : fd_(fd), width_(width), height_(height) {
    // Three bytes per pixel: 640 x 480 gives 921,600 bytes. Grab accepts only reads of exactly
    // this size.
    rgb_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3U);
  }
  ~V4l2Stream() override {
    // The capture thread has to end before the descriptor is closed; otherwise Grab could poll or
    // read a closed number, or one already reused by another open.
    capture_.reset();
    v4l2_close(fd_);
  }
  V4l2Stream(const V4l2Stream&) = delete;
  V4l2Stream& operator=(const V4l2Stream&) = delete;

  void Start(double /*time*/) override {
    // A second Start while capturing changes nothing; after Stop it makes a new thread. The
    // callback holds this, so the thread must not outlive the stream.
    if (!capture_) {
      capture_ = std::make_unique<CaptureThread>(
          latest_, [this](CameraPicture& picture, const std::stop_token& stop) {
            return Grab(picture, stop);
          });
    }
  }
  // Ends the thread but leaves the descriptor open, so Start can resume with the same format.
  void Stop() override { capture_.reset(); }
  bool Fetch(double /*time*/, CameraPicture& into) override { return latest_.Take(into); }
  [[nodiscard]] int Width() const override { return width_; }
  [[nodiscard]] int Height() const override { return height_; }

 private:
  // Capture thread only: waits for the device, reads one RGB picture and widens it to RGBA.
  bool Grab(CameraPicture& picture, const std::stop_token& stop) {
    pollfd ready{fd_, POLLIN, 0};
    // A timeout (0) and a failed poll (negative) both mean no picture this time. The stop request
    // is looked at after the wait, so one made during it skips the read.
    if (::poll(&ready, 1, kPollMilliseconds) <= 0 || stop.stop_requested()) return false;
    const ssize_t got = v4l2_read(fd_, rgb_.data(), rgb_.size());
    if (got != static_cast<ssize_t>(rgb_.size())) {
      // A short read is dropped without a log line, as are EAGAIN and EINTR, which are ordinary on
      // a non-blocking descriptor. Other errors are logged once per stream, because reported_ is
      // not reset.
      if (got < 0 && errno != EAGAIN && errno != EINTR && !reported_) {
        Log::Error(std::string("camera: reading the device failed: ") + std::strerror(errno));
        reported_ = true;
      }
      return false;
    }
    picture.Resize(width_, height_);
    const std::uint8_t* from = rgb_.data();
    std::uint8_t* to = picture.rgba.data();
    const std::size_t pixels = rgb_.size() / 3U;
    // The two pointers move at different steps: pixel 2 is read from bytes 6 to 8 and written to
    // bytes 8 to 11, with an opaque alpha.
    for (std::size_t i = 0; i < pixels; ++i, from += 3, to += 4) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 255;
    }
    return true;
  }

  int fd_;
  int width_;
  int height_;
  std::vector<std::uint8_t> rgb_;  // capture thread only
  bool reported_ = false;          // capture thread only
  LatestPicture latest_;
  std::unique_ptr<CaptureThread> capture_;  // last: stopped before the rest goes
};

}  // namespace

V4l2CameraSource::V4l2CameraSource(std::string device, std::filesystem::path devices)
    : device_(std::move(device)), devices_(std::move(devices)) {}

std::vector<std::filesystem::path> V4l2CameraSource::VideoNodes(
    const std::filesystem::path& devices) {
  // The number is kept beside the path because sorting the names as text would put "video10"
  // before "video2".
  std::vector<std::pair<int, std::filesystem::path>> found;
  std::error_code ec;
  // Both the opening and the stepping report through ec, so a missing or unreadable folder ends
  // the walk without an exception.
  for (std::filesystem::directory_iterator it(devices, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
    int number = 0;
    const char* first = name.data() + 5;
    const char* last = name.data() + name.size();
    const auto [ptr, error] = std::from_chars(first, last, number);
    // The whole rest of the name must be a number: "video2" gives 2, while "video2x" stops at the
    // x and is skipped.
    if (error == std::errc() && ptr == last) found.emplace_back(number, it->path());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::filesystem::path> nodes;
  for (auto& [number, path] : found)
    nodes.push_back(std::move(path));
  return nodes;
}

CameraPermission V4l2CameraSource::PermissionForError(int error) {
  switch (error) {
    case 0:
    // Nothing there to refuse: the device list tells that there is no camera.
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return CameraPermission::Granted;
    // Can change: the user joins the group, the other program lets go.
    case EACCES:
    case EPERM:
    case EBUSY:
    case EINTR:
    case EAGAIN:
      return CameraPermission::Denied;
    // Probe's ENOTTY lands here, which is how Devices tells a metadata node from one that is
    // merely busy or forbidden.
    default:
      return CameraPermission::DeniedForGood;
  }
}

std::vector<CameraDevice> V4l2CameraSource::Devices() const {
  std::vector<CameraDevice> devices;
  if (!device_.empty()) {
    // A configured device is listed for existing, without a probe.
    if (Exists(device_)) devices.push_back({device_, true});
    return devices;
  }
  // Nodes that refuse to open are listed too (the permission says why); the metadata nodes a
  // webcam has beside its picture node are left out.
  for (const std::filesystem::path& node : VideoNodes(devices_)) {
    const int error = Probe(node.string());
    // Zero is tested by itself because PermissionForError also answers Granted for ENOENT, ENODEV
    // and ENXIO; a node that vanished after the folder was read must not be listed.
    if (error == 0 || PermissionForError(error) == CameraPermission::Denied)
      devices.push_back({node.string(), true});
  }
  return devices;
}

CameraPermission V4l2CameraSource::CheckPermission() {
  std::string target = device_;
  if (target.empty()) {
    const std::vector<std::filesystem::path> nodes = VideoNodes(devices_);
    if (nodes.empty()) return CameraPermission::Granted;
    target = nodes.front().string();
  }
  if (!Exists(target)) return CameraPermission::Granted;
  const int error = Probe(target);
  const CameraPermission permission = PermissionForError(error);
  if (permission != CameraPermission::Granted) {
    std::string line = std::string("camera: ") + CameraPermissionName(permission) +
                       ": cannot use " + target + ": " + Reason(error);
    // Repeated checks with the same outcome log one line. Success clears lastDenial_, so the same
    // denial is logged again if it comes back.
    if (line != lastDenial_) Log::Error(line);
    lastDenial_ = std::move(line);
  } else {
    lastDenial_.clear();
  }
  return permission;
}

std::unique_ptr<CameraStream> V4l2CameraSource::Open(std::string_view device, int width, int height,
                                                     std::string& error) {
  std::string path(device);
  if (path.empty()) {
    const std::vector<CameraDevice> devices = Devices();
    if (devices.empty()) {
      error = "no video capture device";
      return nullptr;
    }
    path = devices.front().name;
  }
  // Devices also lists nodes that refuse to open, so even a path taken from it can fail here.
  if (const int refused = Probe(path); refused != 0) {
    error = path + ": " + Reason(refused);
    return nullptr;
  }
  const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + Reason(errno);
    return nullptr;
  }
  // This struct carries data both ways: it holds the wish going in, and the driver overwrites it
  // with what it will deliver.
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = static_cast<std::uint32_t>(width);
  format.fmt.pix.height = static_cast<std::uint32_t>(height);
  format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
  format.fmt.pix.field = V4L2_FIELD_ANY;
  // libv4l2 converts to RGB24 from whatever the webcam speaks; the size is the nearest it has.
  if (v4l2_ioctl(fd, VIDIOC_S_FMT, &format) != 0 ||
      format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24 || format.fmt.pix.width == 0 ||
      format.fmt.pix.height == 0) {
    error = path + ": no RGB pictures: " + std::strerror(errno);
    v4l2_close(fd);
    return nullptr;
  }
  // Built with the size the driver wrote back, not the one asked for, since the stream's buffer
  // must match what a read delivers. The stream closes fd from here on.
  return std::make_unique<V4l2Stream>(fd, static_cast<int>(format.fmt.pix.width),
                                      static_cast<int>(format.fmt.pix.height));
}

std::string V4l2CameraSource::Describe() const {
  return "webcam " + (device_.empty() ? devices_.string() + "/video*" : device_);
}

}  // namespace tobbel
