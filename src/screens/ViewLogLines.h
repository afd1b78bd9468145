#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Text;

// The developers' log view: the newest lines of the program's log in a Text, oldest at the top,
// error lines marked "E ". Follows the log while active (lines logged during Update show in the
// same frame); costs nothing while hidden.
class ViewLogLines : public Behaviour {
 public:
  static constexpr int kDefaultLines = 18;
  static constexpr int kDefaultLineChars = 100;

  // Settings: "text" (path from this node to the node carrying the Text; absent: this node),
  // "lines" (how many of the newest lines, at most the history's), "lineChars" (characters
  // kept of each line; a longer one ends in "..."). A path that does not resolve is logged.
  void Configure(const nlohmann::json& settings) override;
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Resolve(bool logMissing);
  void Refresh();

  Handle<Text> text;
  std::string textPath_;
  int lines_ = kDefaultLines;
  int lineChars_ = kDefaultLineChars;
  std::uint64_t shownChanges_ = 0;
  bool shownOnce_ = false;
};

}  // namespace tobbel
