#pragma once

#include <memory>
#include <string>

#include "VisionAnswers.h"

namespace tobbel::recognizer {

// Opens the vision module beside the program (the build's bin/, or the installed
// lib/tobbel/) and keeps it open while its answers live.
class VisionModule {
 public:
  VisionModule() = default;
  ~VisionModule();
  VisionModule(const VisionModule&) = delete;
  VisionModule& operator=(const VisionModule&) = delete;

  // False with the reason in error when the module cannot be opened.
  bool Open(std::string& error);
  // Null with the reason in error when the vision cannot start (a missing model).
  std::unique_ptr<VisionEyes> Eyes(const VisionSettings& settings, std::string& error);
  int Replay(const VisionSettings& settings);

 private:
  void* handle_ = nullptr;
  VisionOpen open_ = nullptr;
  VisionReplay replay_ = nullptr;
};

}  // namespace tobbel::recognizer
