// The vision module's entry points, opened by tobbel-recognizer --vision.
#include <exception>
#include <iostream>

#include "Replay.h"
#include "VisionAnswers.h"
#include "VisionReplier.h"

extern "C" {

// C linkage keeps the name plain and default visibility exports it, so dlsym can find it by the
// constant in VisionAnswers.h. The caller owns the object returned.
__attribute__((visibility("default"))) tobbel::recognizer::VisionEyes* tobbel_vision_open(
    const tobbel::recognizer::VisionSettings& settings, std::string& error) {
  try {
    const std::string models = settings.modelDir.empty()
                                   ? tobbel::vision::BodyAnalyzer::DefaultModelDir()
                                   : settings.modelDir;
    return new tobbel::recognizer::VisionReplier(models, settings.debugFolder, settings.countedFps);
  } catch (const std::exception& e) {
    // A standard exception from the constructor, such as a missing model, becomes null and a text
    // here, as the caller tests for null.
    error = e.what();
    return nullptr;
  }
}

__attribute__((visibility("default"))) int tobbel_vision_replay(
    const tobbel::recognizer::VisionSettings& settings) {
  const std::string models = settings.modelDir.empty()
                                 ? tobbel::vision::BodyAnalyzer::DefaultModelDir()
                                 : settings.modelDir;
  // The braces fill Replay::Settings by position: folder, fps, debugFolder, modelDir.
  return tobbel::recognizer::Replay::Run(
      {settings.replay, settings.replayFps, settings.debugFolder, models}, std::cout, std::cerr);
}
}
