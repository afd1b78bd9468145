// tobbel-footage: writes test footage for the stand-in service's vision: the synthetic room and
// child as numbered JPEG pictures, the script it followed and the truth (the moves with their
// footage times).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "footage/FootageMaker.h"
#include "footage/FootageScript.h"
#include "footage/PhotoFootage.h"
#include "footage/RenderedFootage.h"
#include "platform/camera/JpegEncoder.h"
#include "vision/BodyAnalyzer.h"

#include <opencv2/imgcodecs.hpp>

namespace {

using tobbel::footage::FootageMaker;
using tobbel::footage::FootageScript;
using tobbel::footage::PhotoFootage;
using tobbel::footage::RenderedFootage;

// Printed by --help and after each message of Bad. The defaults named here are set apart from this
// text, in main and in the makers' settings, so a change to one needs the other.
constexpr const char* kUsage =
    "usage: tobbel-footage --out DIR [--script FILE | --moves N] [--seed S] [--size WxH]\n"
    "         [--fps N] [--noise F] [--light] [--walker] [--distance close|near|middle|far]\n"
    "  --out DIR       where the pictures (frame_000000.jpg ...), script.txt and truth.txt go\n"
    "  --script FILE   the child's moves, lines \"SECONDS left|right|jump|squat|wave|leave|"
    "return\"\n"
    "  --moves N       a random script of N moves (20) from --seed (1)\n"
    "  --size WxH      picture size (640x480)\n"
    "  --fps N         pictures per second (30)\n"
    "  --noise F       sensor noise, 0..1 of a channel (0)\n"
    "  --light         the light dims and comes back\n"
    "  --walker        a second child walks through behind\n"
    "  --distance D    the child near, in the middle (default) or far from the camera\n"
    "  --photo         a real person (a photograph of opencv-doc) over a real room, with a\n"
    "                  webcam's faults and JPEG at quality 75; moves wave, jump, squat, left,\n"
    "                  right; --walker: a passer-by, --light: a lamp switching on\n"
    "  --like-room     with --photo: the room tinted like the child's clothes\n"
    "  --in-front      with --photo --walker: the passer-by crosses in front of the child\n"
    "  --dark          with --photo: a dark room\n"
    "  --nobody        with --photo: the room alone\n"
    "  --two-wavers    with --photo: two children side by side making the moves\n"
    "  --distance close  with --photo: the head at the top edge, the hips low, the knees out\n"
    "  --person N      who makes the moves: with --photo of the people listed by --people (0);\n"
    "                  with --rendered which child, 0 ana, 1 ben, 2 cleo (0)\n"
    "  --passer N      with --photo --walker: who walks through (1)\n"
    "  --room N        with --photo: of the rooms listed by --people (0); with --rendered:\n"
    "                  0 the grey wall, 1 blue, 2 green, 3 pink (0)\n"
    "  --child         with --photo: a child's proportions and size\n"
    "  --right-arm     with --photo or --rendered: the person's own right arm waves\n"
    "  --people        lists the people and rooms of --photo and their packages\n"
    "  --rendered      a rendered 3-D child over a real room, with a webcam's faults and JPEG\n"
    "                  at quality 75; moves wave, jump, squat, left, right; --walker,\n"
    "                  --in-front, --light, --dark and --distance as with --photo\n"
    "  --warm          with --rendered: a yellow lamp's light\n"
    "  --high-wave     with --rendered: the waving arm held high\n"
    "  --crouch F      with --rendered: each jump's crouch, the hips' drop in body sizes (0.3)\n"
    "  --walker-at S   with --rendered --walker: when the passer-by first comes in (0 s)\n"
    "  --step-seconds S  with --photo: a sideways step takes S seconds (0.4)\n"
    "  --step-width F    with --photo: a sideways step goes F of the picture's width (a third)\n"
    "  --child-height F  with --photo: the child F of the picture's height, head to feet\n"
    "  --mirrored      with --photo: the picture turned left for right (the other arm waves)\n"
    "  (with --photo, a script may also say leave: out of the picture at its nearer side, and\n"
    "  return: back to where the child stood)\n";

// Writes the truth and the pictures of a photo or rendered footage maker.
template <typename Maker>
int WriteFrames(Maker& maker, double fps, const FootageScript& script, const std::string& out) {
  // Maker must offer Truth(), Frames() and Draw(int, cv::Mat&). fps goes only into the heading of
  // truth.txt and should be the rate the maker was given. A directory that already exists is no
  // error, and files of the same names in it are overwritten.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::cerr << "tobbel-footage: cannot make " << out << ": " << ec.message() << "\n";
    return 1;
  }
  std::ofstream(std::filesystem::path(out) / "script.txt") << script.Text();
  {
    // The block closes truth.txt before the pictures begin, so the moves are written out even if a
    // picture fails later.
    std::ofstream truth(std::filesystem::path(out) / "truth.txt");
    truth << "# footage seconds and the child's move; " << fps << " pictures per second\n";
    for (const auto& m : maker.Truth())
      truth << m.seconds << " " << m.move << "\n";
  }
  cv::Mat picture;
  // Pictures are drawn once each and in order, because a maker may carry state from one to the
  // next, as RenderedFootage does with its shake.
  for (int f = 0; f < maker.Frames(); ++f) {
    maker.Draw(f, picture);
    char name[32];
    // Six digits keep the names in order when sorted as text, up to a million pictures. Even a
    // ten-digit number makes 20 characters, which fits the 32.
    std::snprintf(name, sizeof name, "frame_%06d.jpg", f);
    // The quality of 75 is part of the footage's look, not only a matter of size: the makers leave
    // JPEG's losses to their caller. The first failure ends the run, and the pictures before it
    // stay.
    if (!cv::imwrite((std::filesystem::path(out) / name).string(), picture,
                     {cv::IMWRITE_JPEG_QUALITY, 75})) {
      std::cerr << "tobbel-footage: cannot write " << name << "\n";
      return 1;
    }
  }
  std::cout << maker.Frames() << " pictures, " << maker.Truth().size() << " moves in " << out
            << "\n";
  return 0;
}

// --photo: the real person's footage, written like the synthetic one.
int WritePhoto(const PhotoFootage::Settings& settings, const FootageScript& script,
               const std::string& out) {
  std::string error;
  // The constructor reports trouble through error, so error has to be looked at before the maker
  // is used. Nothing is created in the output directory until it has passed.
  PhotoFootage maker(settings, script, error);
  if (!error.empty()) {
    std::cerr << "tobbel-footage: " << error << "\n";
    return 1;
  }
  return WriteFrames(maker, settings.fps, script, out);
}

// --rendered: a rendered child's footage.
int WriteRendered(const RenderedFootage::Settings& settings, const FootageScript& script,
                  const std::string& out) {
  std::string error;
  RenderedFootage maker(settings, script, error);
  // After a failed constructor the atlases may be null, and Draw goes through them without a test,
  // so this return has to come before WriteFrames.
  if (!error.empty()) {
    std::cerr << "tobbel-footage: " << error << "\n";
    return 1;
  }
  return WriteFrames(maker, settings.fps, script, out);
}

// Returns the exit code 2 for main to pass on, while WriteFrames and its two callers return 1 and
// leave out the usage text.
int Bad(const std::string& what) {
  std::cerr << "tobbel-footage: " << what << "\n" << kUsage;
  return 2;
}

}  // namespace

// Works in stages: read every option, check those that depend on one another, get the script, then
// run one of three makers. The rendered and photo makers share WriteFrames; the synthetic one has
// its own loop at the end.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Holds the options common to the three kinds of footage, such as size, rate, distance, walker
  // and light, whichever is chosen. The rendered and photo branches copy them into their own
  // settings.
  FootageMaker::Settings settings;
  std::string out;
  std::string scriptFile;
  int moves = 20;
  unsigned seed = 1;
  bool photo = false;
  bool likeRoom = false;
  bool inFront = false;
  // Kept apart from settings.distance and not cleared again, so once close has been given it wins
  // over another --distance, before or after it.
  bool closer = false;
  bool dark = false;
  bool nobody = false;
  bool twoWavers = false;
  bool child = false;
  bool rightArm = false;
  int person = 0;
  int passer = 1;
  int room = 0;
  bool rendered = false;
  bool warm = false;
  bool highWave = false;
  float crouch = 0.3F;
  double walkerAt = 0.0;
  bool mirrored = false;
  double stepSeconds = PhotoFootage::kStepSeconds;
  // 0 means the option was not given, here and for childHeight: the command line accepts only
  // values above 0 for both.
  float stepWidth = 0.0F;
  float childHeight = 0.0F;
  // Options without a value are handled first and end in continue. What gets past them takes the
  // next word as its value, so a new plain switch belongs above the test for a missing value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Acts as soon as it is reached, so the options after it are not looked at, but a bad one
    // before it is still reported.
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--light") {
      settings.light = true;
      continue;
    }
    if (a == "--walker") {
      settings.walker = true;
      continue;
    }
    if (a == "--photo") {
      photo = true;
      continue;
    }
    if (a == "--like-room") {
      likeRoom = true;
      continue;
    }
    if (a == "--in-front") {
      inFront = true;
      continue;
    }
    // Needs no --out, as it returns before that check. The numbers count from 0 in list order, the
    // form --person, --passer and --room take with --photo.
    if (a == "--people") {
      int n = 0;
      for (const PhotoFootage::Person& p : PhotoFootage::People())
        std::cout << "person " << n++ << ": " << p.name << " (" << p.package << " " << p.photo
                  << ")\n";
      n = 0;
      for (const PhotoFootage::Room& r : PhotoFootage::Rooms())
        std::cout << "room " << n++ << ": " << r.name << " (" << r.package << " " << r.photo
                  << ")\n";
      return 0;
    }
    // The chain of conditions yields the variable itself, which is then set to true. A new switch
    // needs its own arm as well as a place in the test above, or it would turn on highWave.
    if (a == "--child" || a == "--right-arm" || a == "--rendered" || a == "--warm" ||
        a == "--high-wave") {
      (a == "--child"       ? child
       : a == "--right-arm" ? rightArm
       : a == "--rendered"  ? rendered
       : a == "--warm"      ? warm
                            : highWave) = true;
      continue;
    }
    if (a == "--mirrored") {
      mirrored = true;
      continue;
    }
    if (a == "--dark" || a == "--nobody" || a == "--two-wavers") {
      (a == "--dark" ? dark : a == "--nobody" ? nobody : twoWavers) = true;
      continue;
    }
    // Reached by an unknown last word as well as by an option that lacks its value, hence a
    // message that names both.
    if (i + 1 >= args.size()) return Bad("unknown option or missing value: " + a);
    // The next word is taken whatever it looks like, so --out --photo would write to a directory
    // called --photo.
    const std::string& v = args[++i];
    std::istringstream in(v);
    char x = 0;
    bool ok = true;
    if (a == "--out") {
      out = v;
    } else if (a == "--script") {
      scriptFile = v;
    } else if (a == "--moves") {
      // 0 is accepted and asks for a script of no moves; the number counts only when there is no
      // --script.
      ok = static_cast<bool>(in >> moves) && moves >= 0;
    } else if (a == "--person" || a == "--passer" || a == "--room") {
      // Checked against the chosen footage's people and rooms once every option is read.
      int& n = a == "--person" ? person : (a == "--passer" ? passer : room);
      // The check for a negative number matters beyond this line: the later comparisons cast to
      // size_t, where -1 would become a huge value.
      ok = static_cast<bool>(in >> n) && n >= 0;
    } else if (a == "--seed") {
      ok = static_cast<bool>(in >> seed);
    } else if (a == "--size") {
      // 640x480 is read as 640, the character x and 480; another separator fails. The limits hold
      // each side to 16 to 4096 pixels.
      ok = static_cast<bool>(in >> settings.width >> x >> settings.height) && x == 'x' &&
           settings.width >= 16 && settings.height >= 16 && settings.width <= 4096 &&
           settings.height <= 4096;
    } else if (a == "--fps") {
      // 0 has to be refused because frame times come from dividing by the rate.
      ok = static_cast<bool>(in >> settings.fps) && settings.fps > 0 && settings.fps <= 240;
    } else if (a == "--noise") {
      // Reaches only the synthetic maker, as the other two branches do not copy it.
      ok = static_cast<bool>(in >> settings.noise) && settings.noise >= 0 && settings.noise <= 1;
    } else if (a == "--walker-at") {
      ok = static_cast<bool>(in >> walkerAt) && walkerAt >= 0;
    } else if (a == "--crouch") {
      ok = static_cast<bool>(in >> crouch) && crouch >= 0 && crouch <= 1;
    } else if (a == "--step-seconds") {
      ok = static_cast<bool>(in >> stepSeconds) && stepSeconds >= 0.05 && stepSeconds <= 5;
    } else if (a == "--step-width") {
      ok = static_cast<bool>(in >> stepWidth) && stepWidth > 0 && stepWidth <= 1;
    } else if (a == "--child-height") {
      ok = static_cast<bool>(in >> childHeight) && childHeight > 0 && childHeight <= 3;
    } else if (a == "--distance") {
      if (v == "close") {
        closer = true;
      } else if (v == "near") {
        settings.distance = FootageMaker::Distance::Near;
      } else if (v == "middle") {
        settings.distance = FootageMaker::Distance::Middle;
      } else if (v == "far") {
        settings.distance = FootageMaker::Distance::Far;

      } else {
        ok = false;
      }
    } else {
      return Bad("unknown option: " + a);
    }
    // One place reports a failed parse and a number out of range alike, so each branch above only
    // has to set ok.
    if (!ok) return Bad("bad value for " + a + ": " + v);
  }
  // Checked after the loop so that --help and --people work without it.
  if (out.empty()) return Bad("--out is needed");
  // The limits depend on the kind of footage: --rendered allows persons 0 to 2 and rooms 0 to 3,
  // while --photo goes by the length of its own lists. --rendered may come after --person, so this
  // cannot be settled inside the loop.
  const auto people =
      rendered ? static_cast<std::size_t>(RenderedFootage::kPeople) : PhotoFootage::People().size();
  const auto rooms =
      rendered ? static_cast<std::size_t>(RenderedFootage::kRooms) : PhotoFootage::Rooms().size();
  if (static_cast<std::size_t>(person) >= people)
    return Bad("bad value for --person: " + std::to_string(person));
  if (static_cast<std::size_t>(passer) >= PhotoFootage::People().size())
    return Bad("bad value for --passer: " + std::to_string(passer));
  if (static_cast<std::size_t>(room) >= rooms)
    return Bad("bad value for --room: " + std::to_string(room));
  FootageScript script;
  std::string error;
  // A script file takes precedence, and --moves is then ignored. Without one, the same seed and
  // number of moves are handed to the random script.
  if (!scriptFile.empty()) {
    std::ifstream file(scriptFile);
    // A file that cannot be opened is caught here; otherwise it would read as an empty script.
    if (!file) return Bad("cannot read " + scriptFile);
    std::stringstream text;
    text << file.rdbuf();
    script = FootageScript::Parse(text.str(), error);
  } else {
    // The rendered child makes the photo footage's moves, kept within the picture the same way.
    script = photo || rendered ? PhotoFootage::RandomScript(moves, seed)
                               : FootageScript::Random(moves, seed);
  }
  // Only Parse can have filled error by now, so the file's name in front of the message fits.
  if (!error.empty()) return Bad(scriptFile + ": " + error);
  // Tested before photo, so --rendered wins when both are given.
  if (rendered) {
    RenderedFootage::Settings r;
    r.width = settings.width;
    r.height = settings.height;
    r.fps = settings.fps;
    // The enums are separate types and are matched by hand. closer is asked first, since
    // settings.distance still holds the default or another choice when close was given.
    r.distance = closer ? RenderedFootage::Distance::Close
                 : settings.distance == FootageMaker::Distance::Near
                     ? RenderedFootage::Distance::Near
                     : (settings.distance == FootageMaker::Distance::Far
                            ? RenderedFootage::Distance::Far
                            : RenderedFootage::Distance::Middle);
    r.passerBy = settings.walker;
    // Has an effect only together with passerBy: Draw looks at both before it places the walker.
    r.passerInFront = inFront;
    r.lamp = settings.light;
    r.light = dark ? 0.15F : 1.0F;
    r.warmLight = warm;
    r.room = room;
    r.person = person;
    r.rightArm = rightArm;
    r.highWave = highWave;
    r.crouch = crouch;
    r.passerFrom = walkerAt;
    // The same seed serves the random script and the shake, so one number changes both unless the
    // script comes from a file.
    r.seed = seed;
    return WriteRendered(r, script, out);
  }
  if (photo) {
    PhotoFootage::Settings p;
    p.width = settings.width;
    p.height = settings.height;
    p.fps = settings.fps;
    p.distance =
        settings.distance == FootageMaker::Distance::Near
            ? PhotoFootage::Distance::Near
            : (settings.distance == FootageMaker::Distance::Far ? PhotoFootage::Distance::Far
                                                                : PhotoFootage::Distance::Middle);
    p.passerBy = settings.walker;
    p.lamp = settings.light;
    p.roomLikeClothes = likeRoom;
    p.passerInFront = inFront;
    // Has to follow the assignment of p.distance above, which would otherwise overwrite it.
    if (closer) p.distance = PhotoFootage::Distance::Close;
    p.light = dark ? 0.15F : 1.0F;
    p.nobody = nobody;
    p.twoWavers = twoWavers;
    p.person = person;
    p.passer = passer;
    p.room = room;
    p.child = child;
    p.rightArm = rightArm;
    p.stepSeconds = stepSeconds;
    p.stepWidth = stepWidth;
    p.childHeight = childHeight;
    p.mirrored = mirrored;
    p.seed = seed;
    // There is no option for this directory; the photo footage takes the default of the vision
    // code.
    p.modelDir = tobbel::vision::BodyAnalyzer::DefaultModelDir();
    return WritePhoto(p, script, out);
  }
  // Unlike the other two kinds, a refusal here goes through Bad and so prints the usage and
  // returns 2. It comes before the directory is made, so a refused setting leaves nothing behind.
  FootageMaker maker(settings, script, error);
  if (!error.empty()) return Bad(error);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) return Bad("cannot make " + out + ": " + ec.message());
  std::ofstream(std::filesystem::path(out) / "script.txt") << script.Text();
  {
    std::ofstream truth(std::filesystem::path(out) / "truth.txt");
    truth << "# footage seconds and the child's move; " << settings.fps << " pictures per second\n";
    for (const FootageMaker::Move& m : maker.Truth())
      truth << m.seconds << " " << m.move << "\n";
  }
  // This maker fills a CameraPicture with RGBA rather than a BGR matrix, so the pictures go
  // through JpegEncoder and not through cv::imwrite as in WriteFrames.
  tobbel::JpegEncoder encoder;
  tobbel::CameraPicture picture;
  for (int f = 0; f < maker.Frames(); ++f) {
    maker.Draw(f, picture);
    const auto jpeg = encoder.Encode(picture.rgba, picture.width, picture.height);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.jpg", f);
    // Binary mode keeps the JPEG bytes as they are on platforms that translate line ends.
    std::ofstream file(std::filesystem::path(out) / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers opening and
    // writing.
    if (!file) return Bad(std::string("cannot write ") + name);
  }
  std::cout << maker.Frames() << " pictures, " << maker.Truth().size() << " moves in " << out
            << "\n";
  return 0;
}
