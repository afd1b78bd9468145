// The camera sources on the fixed-step engine: drawn pictures following their script, picture
// folders in order and looping, the webcam's permission on paths that are no camera, and the
// choice of the source.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/camera/CameraService.h"
#include "platform/camera/CameraSources.h"
#include "platform/camera/CameraTexture.h"
#include "platform/camera/ImageFolderSource.h"
#include "platform/camera/JpegEncoder.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/camera/V4l2CameraSource.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;

// These tests drive the camera sources through the calls the game uses and judge the result by the
// colour of the pixels. The synthetic tests paint a picture for a script and a time, then
// FindShirt and HandsUp look for the figure's shirt and skin in it. The texture, service and
// folder tests register a CameraService with the engine fixture, advance it frame by frame and
// take the service out again before it is destroyed. Tests that need files write them into a
// TempDir, which creates its folder on construction and deletes it with all its contents on
// destruction.
struct TempDir {
  // The process id keeps test processes that run at once apart, and the counter keeps several
  // folders of one process apart.
  fs::path path = fs::temp_directory_path() /
                  ("tobbel-camera-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
  // A copy would name the same folder, and the first of the two to go would delete it under the
  // other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  static inline int count = 0;
};

// Where the figure's shirt is in a picture: mean x and top y as fractions, and its pixel count.
struct Shirt {
  // Means something only when pixels is above 0; it stays 0.0 otherwise.
  double x = 0.0;
  double top = 1.0;
  int pixels = 0;
};

// Compares the colour exactly, with no tolerance, so it fits pictures straight from the painter
// and not ones that went through JPEG. The mean is taken over the shirt's pixels: a shirt centred
// on column 320 of 640 gives x = 0.5.
Shirt FindShirt(const CameraPicture& p) {
  const SyntheticFigure::Rgb colour = SyntheticFigure{}.shirt;
  Shirt shirt;
  double sum = 0.0;
  // Starts one past the last row, so the first match lowers it, and a picture without a shirt ends
  // with top = 1.0.
  int top = p.height;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
      if (px[0] == colour[0] && px[1] == colour[1] && px[2] == colour[2]) {
        sum += x;
        top = std::min(top, y);
        ++shirt.pixels;
      }
    }
  }
  // Without a match there is nothing to divide by, so x keeps its default.
  if (shirt.pixels > 0) shirt.x = sum / shirt.pixels / p.width;
  shirt.top = static_cast<double>(top) / p.height;
  return shirt;
}

// Skin-coloured pixels above the given row and off to the side of the head at x: a raised
// hand.
int HandsUp(const CameraPicture& p, double row, double x) {
  const SyntheticFigure::Rgb skin = SyntheticFigure{}.skin;
  int count = 0;
  for (int py = 0; py < static_cast<int>(row * p.height); ++py) {
    for (int px = 0; px < p.width; ++px) {
      // The face is skin-coloured too and would count as a hand. At 640 pixels wide, 0.06 leaves
      // out the columns up to 38 pixels to either side of x.
      if (std::abs((static_cast<double>(px) / p.width) - x) < 0.06) continue;
      const std::uint8_t* c = &p.rgba[(static_cast<std::size_t>(py) * p.width + px) * 4];
      if (c[0] == skin[0] && c[1] == skin[1] && c[2] == skin[2]) ++count;
    }
  }
  return count;
}

// Opens a new stream for each call, so a test can ask for times in any order. Start and Fetch get
// the same time, and the cases below expect the script's seconds to be read on that clock, not
// counted from Start.
CameraPicture SyntheticAt(const std::string& script, double seconds) {
  std::string error;
  std::optional<SyntheticMotion> motion = SyntheticMotion::Parse(script, error);
  EXPECT_TRUE(motion) << error;
  // A script that does not parse has already failed the expectation above; the default motion only
  // lets the call run on to its end.
  SyntheticCameraSource source(motion ? *motion : SyntheticMotion::Default());
  // Zero width and height leave the size to the source, which a test below sees as 640 by 480.
  std::unique_ptr<CameraStream> stream = source.Open("", 0, 0, error);
  EXPECT_TRUE(stream) << error;
  CameraPicture picture;
  stream->Start(seconds);
  EXPECT_TRUE(stream->Fetch(seconds, picture));
  return picture;
}

TEST(SyntheticCamera, TheFigureMovesAsScripted) {
  const std::string script =
      "# steps, a jump and a squat, a wave, out and back\n"
      "1 left\n3 jump\n5 squat\n7 wave\n12 right\n14 right\n16 leave\n18 return\n";
  // Taken before the first move at second 1, this is the standing pose that the later tops are
  // compared with.
  const Shirt still = FindShirt(SyntheticAt(script, 0.5));
  // An assertion, because without a real shirt still.top would be 1.0 and the comparisons below
  // would mean nothing.
  ASSERT_GT(still.pixels, 1000);
  EXPECT_NEAR(still.x, 0.5, 0.02);
  struct Case {
    double seconds;
    double x;      // where the shirt is, < 0 for out of the picture
    double raise;  // how much higher (> 0) or lower (< 0) the shirt's top is than standing
  };
  // A step is a third of the width: 1/2 + 1/3 = 5/6 after "1 left", then 5/6 - 1/3 = 1/2 after the
  // first "right" and 1/6 after the second. The steps are looked at a full second after they
  // start, the jump and the squat 0.3 and 0.4 seconds in, while they are still under way.
  const Case cases[] = {
      {2.0, 5.0 / 6.0, 0.0},    // the child's left: the picture's right, a third over
      {3.3, 5.0 / 6.0, 0.08},   // high in the jump
      {5.4, 5.0 / 6.0, -0.08},  // down in the squat
      {13.0, 0.5, 0.0},         // one step back
      {15.0, 1.0 / 6.0, 0.0},   // and one more
      {17.5, -1.0, 0.0},        // gone
      {19.5, 1.0 / 6.0, 0.0},   // back where it stood
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const Shirt shirt = FindShirt(SyntheticAt(script, c.seconds));
    // With no shirt pixels x stays 0.0 and top is 1.0, so only the count can be checked.
    if (c.x < 0.0) {
      EXPECT_EQ(shirt.pixels, 0);
      continue;
    }
    EXPECT_NEAR(shirt.x, c.x, 0.02);
    if (c.raise > 0.0) {
      // Rows count downwards, so higher means a smaller top. A raise of 0.08 asks for a top below
      // still.top - 0.08, and a raise of -0.08 in the next branch asks for one above still.top +
      // 0.08.
      EXPECT_LT(shirt.top, still.top - c.raise);
    } else if (c.raise < 0.0) {
      EXPECT_GT(shirt.top, still.top - c.raise);
    } else {
      EXPECT_NEAR(shirt.top, still.top, 0.01);
    }
  }
  // The wave raises a hand beside the head; before it and after it, no hand is up.
  const double x = 5.0 / 6.0;
  // Second 6.5 lies between the squat and the wave at 7, second 8 is one second into the wave, and
  // 10.5 is after it but before the step at 12, so the head is at 5/6 in all three.
  EXPECT_EQ(HandsUp(SyntheticAt(script, 6.5), still.top, x), 0);
  EXPECT_GT(HandsUp(SyntheticAt(script, 8.0), still.top, x), 100);
  EXPECT_EQ(HandsUp(SyntheticAt(script, 10.5), still.top, x), 0);
}

TEST(SyntheticCamera, WithoutAScriptTheChildWavesThenStands) {
  const Shirt still = FindShirt(SyntheticAt("", 0.0));
  // A scripted wave must pass the same threshold as the default one below, which shows that 100
  // pixels suit a figure in the middle of the picture too.
  EXPECT_GT(HandsUp(SyntheticAt("0 wave", 1.0), still.top, 0.5), 100);
  // Built without a motion, unlike in SyntheticAt, so that the source's own default is what gets
  // tested.
  SyntheticCameraSource source;
  std::string error;
  std::unique_ptr<CameraStream> stream = source.Open("", 0, 0, error);
  CameraPicture picture;
  stream->Start(0.0);
  ASSERT_TRUE(stream->Fetch(5.0, picture));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_GT(HandsUp(picture, still.top, 0.5), 100);
  // The same stream is asked again one second after the default wave ends, when the arm must be
  // down and the figure still in the middle.
  ASSERT_TRUE(stream->Fetch(SyntheticMotion::kDefaultWaveSeconds + 1.0, picture));
  EXPECT_EQ(HandsUp(picture, still.top, 0.5), 0);
  EXPECT_NEAR(FindShirt(picture).x, 0.5, 0.02);
}

TEST(SyntheticCamera, BadScriptLinesAreNamed) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"1 left\n2 dance\n", "line 2: 'dance' is not one of"},
      {"x left\n", "line 1: 'x' is no time in seconds"},
      {"-1 jump\n", "line 1: '-1' is no time"},
      {"\n\n3\n", "line 3: '' is not one of"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(SyntheticMotion::Parse(c.script, error)) << c.script;
    // Only a part of the message is compared, so its remaining words can change without breaking
    // the test.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " -> " << error;
  }
  std::string error;
  // The steps come out by time and not as written: the wave at 1 is first although its line is
  // second. The text after # is dropped and makes no step.
  std::optional<SyntheticMotion> sorted = SyntheticMotion::Parse("5 jump\n1 wave # hi\n", error);
  ASSERT_TRUE(sorted) << error;
  ASSERT_EQ(sorted->Steps().size(), 2U);
  EXPECT_EQ(sorted->Steps()[0].move, SyntheticMotion::Move::Wave);
}

// A texture on the synthetic camera gets a new picture every other frame at 60 frames a second.
TEST(CameraTexture, NewPicturesAtThirtyASecondOnTheGameClock) {
  test::EngineFixture f;
  CameraService service;
  service.SetSource(std::make_unique<SyntheticCameraSource>());
  // The texture gets its pictures while the engine runs its services, so without this the frames
  // below would bring none.
  f.engine.Services().Add(&service);
  ASSERT_EQ(service.Devices().size(), 1U);
  EXPECT_TRUE(service.Devices()[0].isFrontFacing);
  CameraTexture texture("", 0, 0, service);
  // The size is unknown until Play has opened the camera, which is why Width is 0 here and 640
  // after it.
  EXPECT_EQ(texture.Width(), 0);
  f.Frames(3);
  EXPECT_EQ(texture.PictureVersion(), 0U);  // not played
  texture.Play();
  EXPECT_EQ(texture.Width(), 640);
  EXPECT_EQ(texture.Height(), 480);
  int updates = 0;
  // Sixty frames are one second of game time, so thirty pictures are due; the tolerance of one
  // allows for where the first one falls.
  for (int i = 0; i < 60; ++i) {
    f.Frames(1);
    if (texture.DidUpdateThisFrame()) ++updates;
  }
  EXPECT_NEAR(updates, 30, 1);
  // The version starts at 0 and goes up by one with each new picture, so it must equal the updates
  // counted.
  EXPECT_EQ(texture.PictureVersion(), static_cast<std::uint64_t>(updates));
  std::vector<std::uint8_t> pixels(640 * 480 * 4);
  EXPECT_TRUE(texture.ReadPixels(pixels));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), texture.Pixels().begin()));
  // Sixteen bytes cannot hold 640 * 480 * 4 = 1228800, and the call must report this by returning
  // false.
  std::vector<std::uint8_t> wrong(16);
  EXPECT_FALSE(texture.ReadPixels(wrong));
  texture.Pause();
  const std::uint64_t paused = texture.PictureVersion();
  f.Frames(10);
  EXPECT_EQ(texture.PictureVersion(), paused);
  EXPECT_FALSE(texture.DidUpdateThisFrame());
  // The engine was given a plain pointer, and service is destroyed before f because it was
  // declared after it, so it has to leave the engine first.
  f.engine.Services().Remove(&service);
}

TEST(CameraService, ThePermissionAnswerComesInTheNextPump) {
  test::EngineFixture f;
  CameraService service;
  service.SetSource(std::make_unique<SyntheticCameraSource>());
  f.engine.Services().Add(&service);
  std::vector<CameraPermission> answers;
  service.RequestPermission([&answers](CameraPermission p) { answers.push_back(p); });
  // The callback must not run inside RequestPermission, so a caller can finish its own setup
  // before the answer arrives.
  EXPECT_TRUE(answers.empty());
  f.Frames(1);
  EXPECT_EQ(answers, std::vector<CameraPermission>{CameraPermission::Granted});
  // A second frame shows that the request was used up and is not answered again.
  f.Frames(1);
  EXPECT_EQ(answers.size(), 1U);
  f.engine.Services().Remove(&service);
}

void WritePng(const fs::path& file, int w, int h, std::array<std::uint8_t, 3> rgb) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = rgb[0];
    pixels[i + 1] = rgb[1];
    pixels[i + 2] = rgb[2];
    pixels[i + 3] = 255;
  }
  png_image image{};
  // libpng's simplified API wants the structure zeroed and its version set before any call, or it
  // refuses the image.
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows, and a return of 0 means failure. The assertion
  // leaves only this helper, so the calling test still goes on.
  ASSERT_NE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr), 0);
}

void WriteJpeg(const fs::path& file, int w, int h, std::array<std::uint8_t, 3> rgb) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = rgb[0];
    pixels[i + 1] = rgb[1];
    pixels[i + 2] = rgb[2];
    pixels[i + 3] = 255;
  }
  JpegEncoder encoder;
  const std::span<const std::uint8_t> bytes = encoder.Encode(pixels, w, h, 90);
  ASSERT_FALSE(bytes.empty());
  // The bytes are a view into the encoder's own buffer, so they are written while the encoder
  // lives. The stream is a temporary that closes at the end of the statement, so the file is
  // complete on return.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Names the colour of the middle pixel. For 64 by 48 its byte offset is (24 * 64 + 32) * 4 = 6272.
// The limits of 200 and 60 lie well away from the 250 and 10 that were written, because JPEG does
// not give values back exactly.
char Dominant(const CameraTexture& texture) {
  const std::span<const std::uint8_t> p = texture.Pixels();
  const std::size_t middle =
      (static_cast<std::size_t>(texture.PictureHeight() / 2) * texture.PictureWidth() +
       texture.PictureWidth() / 2) *
      4;
  if (p[middle] > 200 && p[middle + 1] < 60) return 'r';
  if (p[middle + 1] > 200 && p[middle] < 60) return 'g';
  if (p[middle + 2] > 200 && p[middle] < 60) return 'b';
  return '?';
}

TEST(ImageFolderCamera, PicturesInNameOrderLoopingAtThirtyASecond) {
  TempDir dir;
  WriteJpeg(dir.path / "a.jpg", 64, 48, {250, 10, 10});
  WritePng(dir.path / "b.PNG", 64, 48, {10, 250, 10});
  WriteJpeg(dir.path / "c.jpeg", 64, 48, {10, 10, 250});
  WritePng(dir.path / "d.png", 32, 32, {250, 250, 250});  // another size: skipped
  std::ofstream(dir.path / "notes.txt") << "not a picture";
  test::LogCapture log;
  std::string error;
  std::optional<ImageFolderSource> folder = ImageFolderSource::Make(dir.path, error);
  ASSERT_TRUE(folder) << error;
  // The picture of another size is still listed, as it is only skipped during playback; the text
  // file is left out.
  ASSERT_EQ(folder->Files().size(), 4U);
  // Second place for b.PNG shows that an upper-case extension is accepted and that JPEG and PNG
  // files are sorted together.
  EXPECT_EQ(folder->Files()[1].filename(), "b.PNG");

  test::EngineFixture f;
  CameraService service;
  service.SetSource(std::make_unique<ImageFolderSource>(std::move(*folder)));
  f.engine.Services().Add(&service);
  CameraTexture texture("", 0, 0, service);
  texture.Play();
  EXPECT_EQ(texture.Width(), 64);
  std::string seen;
  for (int i = 0; i < 60; ++i) {
    f.Frames(1);
    if (texture.DidUpdateThisFrame()) seen += Dominant(texture);
  }
  // Every other frame a picture, d skipped: a b c, a b c, ...
  EXPECT_EQ(seen.substr(0, 9), "rgbrgbrgb") << seen;
  // About thirty pictures are due in sixty frames; twenty is a loose lower limit that still takes
  // several rounds through the folder.
  EXPECT_GE(seen.size(), 20U);
  // Each round passes d.png again, so a single error shows that it is remembered as reported.
  ASSERT_EQ(log.errors.size(), 1U);  // the odd one out, named once
  EXPECT_NE(log.errors[0].find("d.png"), std::string::npos) << log.errors[0];
  f.engine.Services().Remove(&service);
}

TEST(ImageFolderCamera, AFolderWithoutPicturesIsRefused) {
  TempDir dir;
  std::ofstream(dir.path / "readme.md") << "#";
  std::string error;
  EXPECT_FALSE(ImageFolderSource::Make(dir.path, error));
  EXPECT_NE(error.find("no .jpg, .jpeg or .png file"), std::string::npos) << error;
  // A folder that is not there must give another reason than one without pictures.
  EXPECT_FALSE(ImageFolderSource::Make(dir.path / "missing", error));
  EXPECT_NE(error.find("cannot read the folder"), std::string::npos) << error;
}

TEST(V4l2Camera, PermissionOfPathsThatAreNoCamera) {
  TempDir dir;
  std::ofstream(dir.path / "video0") << "a plain file";
  fs::create_directory(dir.path / "video1");
  test::LogCapture log;
  struct Case {
    fs::path device;
    CameraPermission permission;
    std::size_t devices;
    const char* reason;  // in the logged line, nullptr for none
  };
  const Case cases[] = {
      {dir.path / "video7", CameraPermission::Granted, 0, nullptr},  // not there: no device
      {dir.path / "video0", CameraPermission::DeniedForGood, 1, "not a video capture device"},
      {dir.path / "video1", CameraPermission::DeniedForGood, 1, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device.string());
    // Each case counts its own errors, so those of the case before have to go.
    log.errors.clear();
    // A new source for each case also starts without any denial already logged.
    V4l2CameraSource source(c.device.string());
    EXPECT_EQ(source.CheckPermission(), c.permission);
    // A denied path still counts as one device, while a missing one is granted and counts as none.
    EXPECT_EQ(source.Devices().size(), c.devices);
    if (c.reason == nullptr) {
      EXPECT_TRUE(log.errors.empty());
      continue;
    }
    ASSERT_EQ(log.errors.size(), 1U);
    EXPECT_NE(log.errors[0].find(c.device.string()), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("denied for good"), std::string::npos) << log.errors[0];
    // Asked again, the same denial is not logged twice.
    EXPECT_EQ(source.CheckPermission(), c.permission);
    EXPECT_EQ(log.errors.size(), 1U);
    std::string error;
    EXPECT_FALSE(source.Open(c.device.string(), 640, 480, error));
  }
  // Scanning the folder lists neither (both can never be cameras).
  EXPECT_TRUE(V4l2CameraSource("", dir.path).Devices().empty());
}

TEST(V4l2Camera, WhatAnOpenFailureMeans) {
  // A missing device is no refusal, so ENOENT and ENODEV are granted. Missing rights or a busy
  // device can change, so they are denied for now only. ENOTTY and EISDIR tell of a path that is
  // no camera, which asking again does not alter.
  const std::pair<int, CameraPermission> cases[] = {
      {0, CameraPermission::Granted},
      {ENOENT, CameraPermission::Granted},
      {ENODEV, CameraPermission::Granted},
      {EACCES, CameraPermission::Denied},
      {EPERM, CameraPermission::Denied},
      {EBUSY, CameraPermission::Denied},
      {ENOTTY, CameraPermission::DeniedForGood},
      {EISDIR, CameraPermission::DeniedForGood},
  };
  for (const auto& [error, permission] : cases)
    EXPECT_EQ(V4l2CameraSource::PermissionForError(error), permission) << error;
}

TEST(V4l2Camera, VideoNodesByNumber) {
  TempDir dir;
  for (const char* name : {"video10", "video2", "video0", "videox", "video", "vcs1"})
    std::ofstream(dir.path / name) << "";
  std::vector<std::string> names;
  for (const fs::path& node : V4l2CameraSource::VideoNodes(dir.path))
    names.push_back(node.filename().string());
  // Sorting by text would put video10 before video2. Names without a number after "video" and
  // names with another beginning are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"video0", "video2", "video10"}));
}

TEST(CameraSources, TheWebcamWhenAVideoDeviceExistsElseTheSyntheticCamera) {
  TempDir withDevice;
  std::ofstream(withDevice.path / "video0") << "";
  TempDir without;
  struct Case {
    const char* kind;
    std::string location;
    // Points into the two TempDir objects above, which outlive the table.
    const fs::path* devices;
    const char* describe;
    const char* logged;
  };
  // For "auto" a file named video0 is enough to choose the webcam, even an empty one. A kind given
  // by name wins over what the folder holds: "v4l2" without a device still gives the webcam, and
  // "synthetic" beside one still gives the drawn camera.
  const Case cases[] = {
      {"auto", "", &withDevice.path, "webcam", "found"},
      {"auto", "", &without.path, "synthetic camera", "no video device in"},
      {"v4l2", "/dev/video3", &without.path, "webcam /dev/video3", "camera source: webcam"},
      {"synthetic", "", &withDevice.path, "synthetic camera", "camera source: synthetic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.devices->string());
    test::LogCapture log;
    std::string error;
    std::unique_ptr<CameraSource> source =
        CameraSources::Make(c.kind, c.location, error, *c.devices);
    ASSERT_TRUE(source) << error;
    EXPECT_NE(source->Describe().find(c.describe), std::string::npos) << source->Describe();
    // Making a source logs exactly one line, which tells what was chosen.
    ASSERT_EQ(log.debug.size(), 1U);
    EXPECT_NE(log.debug[0].find(c.logged), std::string::npos) << log.debug[0];
    for (const CameraDevice& device : source->Devices())
      EXPECT_TRUE(device.isFrontFacing) << device.name;
  }
  std::string error;
  // For the synthetic kind the location is the path of a script, and one that cannot be read makes
  // no source instead of falling back to the default motion.
  EXPECT_FALSE(CameraSources::Make("synthetic", "/no/such/script", error));
  EXPECT_NE(error.find("cannot read /no/such/script"), std::string::npos) << error;
  EXPECT_FALSE(CameraSources::Make("images", without.path.string(), error));
}

}  // namespace
}  // namespace tobbel
