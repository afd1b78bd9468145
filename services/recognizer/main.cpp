// tobbel-recognizer: the stand-in body-recognition service. It speaks the game's protocol on
// 127.0.0.1:10080 and answers every camera frame at once, automatically or by a script, so the
// game can be played and tested end to end on one machine.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FrameSummary.h"
#include "RecognizerServer.h"
#include "ReplyPlan.h"
#include "VisionModule.h"
#include "VisionReplies.h"

namespace {

using tobbel::recognizer::FrameSummary;
using tobbel::recognizer::RecognizerServer;
using tobbel::recognizer::ReplyPlan;
using tobbel::recognizer::VisionAnswers;
using tobbel::recognizer::VisionModule;
using tobbel::recognizer::VisionReplies;
using tobbel::recognizer::VisionSettings;

// Kept by hand beside the option loop in main and the defaults in the Settings structs, so a
// changed option or default has to be changed here too.
constexpr const char* kUsage =
    "usage: tobbel-recognizer [--auto | --vision] [--script FILE] [--listen ADDR] [--port N]\n"
    "         [--port-file FILE] [--lock-after N] [--actions A,B,...] [--action-every N]\n"
    "         [--box X1,Y1,X2,Y2]\n"
    "         [--summary FILE] [--run-seconds S] [--timings FILE] [--debug-pictures DIR]\n"
    "         [--fps N]\n"
    "       tobbel-recognizer --vision --replay DIR [--fps N] [--debug-pictures DIR]\n"
    "  --auto            answer find, lock and action frames automatically (default)\n"
    "  --vision          answer by looking at the pictures: the people, the wave that locks\n"
    "                    the child, the child's jumps, squats and steps\n"
    "  --replay DIR      with --vision: analyse the pictures of DIR (.jpg .jpeg .png, name\n"
    "                    order) as the game would ask, print one JSON line each and a summary\n"
    "  --fps N           pictures per second of --replay (30); with --vision and no --replay:\n"
    "                    the frames' times are their count at N a second, not their arrival\n"
    "  --debug-pictures DIR  with --vision: write each picture with what was seen on it\n"
    "  --model-dir DIR   with --vision: where the pose model is (the installed or built one)\n"
    "  --script FILE     send these replies first, one line each, in order: \"106 x1 y1 x2 y2 "
    "A\",\n"
    "                    \"106 lost A\", \"102 x1 y1 x2 y2 ...\", \"104 FLAG x1 y1 x2 y2 ...\",\n"
    "                    \"110 ROOM\" (a room check, sent with the reply after it),\n"
    "                    \"close\", \"delay S\"; then answer as --auto\n"
    "  --listen ADDR     address to listen on (127.0.0.1)\n"
    "  --port N          port (10080; 0 picks a free one, see --port-file)\n"
    "  --port-file FILE  write the port listened on to FILE\n"
    "  --lock-after N    lock frames answered 'not locked' before the lock (30)\n"
    "  --actions LIST    action codes to report, in turn (none: -1 always)\n"
    "  --action-every N  report one action every N action frames (30)\n"
    "  --box X1,Y1,X2,Y2 the body box of the automatic replies (0.35,0.2,0.65,0.9)\n"
    "  --summary FILE    write a JSON summary of what was seen at exit\n"
    "  --run-seconds S   stop after S seconds (default: at SIGINT or SIGTERM)\n"
    "  --timings FILE    one line per camera frame: when it arrived, its look began and ended\n"
    "                    and its reply went, in seconds of the steady clock\n";

// The eof test demands that the whole text is the number: "2.5" passes, while "2.5s" and an empty
// text are refused.
bool Number(const std::string& text, double& out) {
  std::istringstream in(text);
  return static_cast<bool>(in >> out) && in.eof();
}

// "30" passes, while "-1" fails on the sign test and "2.5" on the leftover ".5". A value too big
// for an int fails to read.
bool Whole(const std::string& text, int& out) {
  std::istringstream in(text);
  return static_cast<bool>(in >> out) && in.eof() && out >= 0;
}

}  // namespace

// Reads the options, opens the vision if asked, loads the script and then serves until Run
// returns. The exit code is 2 for a bad command line or script, 1 when the vision cannot start or
// the summary cannot be written, and otherwise what the replay or the server returns.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  RecognizerServer::Settings server;
  ReplyPlan::Settings plan;
  std::string script;
  std::string summaryPath;
  bool vision = false;
  std::string replay;
  double fps = 30.0;
  bool fpsGiven = false;
  std::string debugPictures;
  std::string modelDir;
  // Returns the exit code so that a caller can report and leave in one statement.
  const auto bad = [](const std::string& what) {
    std::cerr << "tobbel-recognizer: " << what << "\n" << kUsage;
    return 2;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    // Sets nothing, as automatic answers are what is left without --vision; it does not undo a
    // --vision given beside it.
    if (a == "--auto") continue;
    if (a == "--vision") {
      vision = true;
      continue;
    }
    // Past this point an option takes a value, so options without one must be handled above. At
    // the end of the line, an unknown option and a missing value look the same here, hence the
    // shared message.
    if (!hasValue) return bad("unknown option or missing value: " + a);
    // Takes the next word whatever it is, even one that looks like an option, and steps over it so
    // the loop does not read it again.
    const std::string& v = args[++i];
    if (a == "--script") {
      script = v;
    } else if (a == "--listen") {
      server.listen = v;
    } else if (a == "--port") {
      if (!Whole(v, server.port) || server.port > 65535) return bad("--port needs 0..65535");
    } else if (a == "--port-file") {
      server.portFile = v;
    } else if (a == "--lock-after") {
      if (!Whole(v, plan.lockAfter)) return bad("--lock-after needs a whole number");
    } else if (a == "--action-every") {
      // Zero is refused here because the plan divides the count of action frames by this number.
      if (!Whole(v, plan.actionEvery) || plan.actionEvery == 0)
        return bad("--action-every needs a positive whole number");
    } else if (a == "--actions") {
      std::istringstream in(v);
      std::string item;
      // "20003,20001" gives two codes, reported in that order. An empty item, as in
      // "20003,,20001", is refused, and giving the option twice adds to the list.
      while (std::getline(in, item, ',')) {
        int code = 0;
        if (!Whole(item, code)) return bad("--actions needs codes such as 20003,20001");
        plan.actions.push_back(code);
      }
    } else if (a == "--box") {
      std::istringstream in(v);
      std::string item;
      std::vector<double> box;
      double f = 0.0;
      while (std::getline(in, item, ',')) {
        if (!Number(item, f)) return bad("--box needs four fractions x1,y1,x2,y2");
        box.push_back(f);
      }
      // The count is checked before the copy, which writes as many entries as were read into an
      // array of fixed size. The values themselves are not held to 0..1.
      if (box.size() != plan.box.size()) return bad("--box needs four fractions x1,y1,x2,y2");
      for (std::size_t k = 0; k < box.size(); ++k)
        plan.box[k] = static_cast<float>(box[k]);
    } else if (a == "--replay") {
      replay = v;
    } else if (a == "--fps") {
      // Zero is refused because frame times are a count divided by this rate.
      if (!Number(v, fps) || fps <= 0) return bad("--fps needs pictures per second");
      // Remembers that the rate was typed, since fps alone cannot tell a typed 30 from the
      // default.
      fpsGiven = true;
    } else if (a == "--model-dir") {
      modelDir = v;
    } else if (a == "--debug-pictures") {
      debugPictures = v;
    } else if (a == "--timings") {
      server.timingsFile = v;
    } else if (a == "--summary") {
      summaryPath = v;
    } else if (a == "--run-seconds") {
      if (!Number(v, server.runSeconds) || server.runSeconds < 0)
        return bad("--run-seconds needs seconds");
    } else {
      return bad("unknown option: " + a);
    }
  }
  // Checked after the loop so that --vision may come before or after the options that need it.
  if ((!replay.empty() || !debugPictures.empty()) && !vision)
    return bad("--replay and --debug-pictures need --vision");
  if (!modelDir.empty() && !vision) return bad("--model-dir needs --vision");
  // The vision and its libraries are opened only here, so --auto and --script stay light.
  VisionModule module;
  // Declared ahead of the plan, which holds just a plain pointer to it, so that it is destroyed
  // after the plan.
  std::unique_ptr<VisionAnswers> eyes;
  if (vision) {
    std::string error;
    if (!module.Open(error)) {
      std::cerr << "tobbel-recognizer: " << error << "\n";
      return 1;
    }
    // The rate goes in twice. With "--vision --fps 25" live frames are timed by count at 25 a
    // second; with "--vision" alone the counted rate is 0, which means timing by arrival, while a
    // replay would still use 30.
    VisionSettings settings{modelDir, debugPictures, fpsGiven ? fps : 0.0, replay, fps};
    // A replay ends the program here, before a script is read or the server is started.
    if (!replay.empty()) return module.Replay(settings);
    auto seeing = module.Eyes(settings, error);
    if (!seeing) {
      std::cerr << "tobbel-recognizer: " << error << "\n";
      return 1;
    }
    eyes = std::make_unique<VisionReplies>(std::move(seeing));
    // Has to be set before the plan is built below, because ReplyPlan takes its settings by value
    // and would not see a later change.
    plan.vision = eyes.get();
  }
  ReplyPlan replies(plan);
  if (!script.empty()) {
    std::ifstream in(script);
    if (!in) return bad("cannot read --script " + script);
    std::stringstream text;
    text << in.rdbuf();
    // The script is parsed in full before the server runs, so a fault in it stops the program at
    // once and not when its line comes up.
    if (const std::string fault = replies.LoadScript(text.str()); !fault.empty()) return bad(fault);
  }
  FrameSummary summary;
  RecognizerServer service(server, replies, summary);
  const int code = service.Run();
  // The summary is written after a run that returned 0; a failed run keeps its own exit code and
  // leaves no summary.
  if (code == 0 && !summaryPath.empty() && !summary.Write(summaryPath)) {
    std::cerr << "tobbel-recognizer: cannot write --summary " << summaryPath << "\n";
    return 1;
  }
  return code;
}
